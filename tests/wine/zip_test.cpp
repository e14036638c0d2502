// The Windows zip as a player unpacks it: the two programs, the README, the font of the
// pictures and the licences, and kzp.exe run from there under wine drawing its pictures with
// the font beside it, pixel for pixel as the Linux program draws the same screens. make
// test-windows runs this, naming the zip in KZP_WINDOWS_ZIP; without it it is skipped.
#include "tests/support/files.h"
#include "tests/support/game.h"
#include "tests/support/picture_file.h"
#include "tests/support/run.h"
#include "tests/support/spawn.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string env_or_empty(const char *name) {
    const char *v = std::getenv(name);
    return v == nullptr ? "" : v;
}

TEST(WineZip, HoldsTheProgramsAndDrawsThePicturesWithTheFontBesideThem) {
    const std::string zip = env_or_empty("KZP_WINDOWS_ZIP");
    if (zip.empty() || env_or_empty("KZP_WINE").empty())
        GTEST_SKIP() << "make test-windows names the zip and wine";
    test::temp_dir dir;
    ASSERT_EQ(test::run_to_end({"unzip", "-q", zip, "-d", dir / "unpacked"}, {}), 0);
    const std::string top = dir / "unpacked/kzp-1.0-windows-x86_64";
    EXPECT_EQ(test::list_dir(top),
              (std::vector<std::string>{"COPYING.txt", "README.md", "default8x16.psf.gz", "kzp.exe",
                                        "kzp35.exe", "licences", "licences.txt"}));
    EXPECT_EQ(test::list_dir(top + "/licences"),
              (std::vector<std::string>{"GPL-2.txt", "console-data.txt", "gcc-mingw-w64-base.txt",
                                        "libz-mingw-w64.txt", "mingw-w64-x86-64-dev.txt"}));

    const test::hard_pc on_windows = test::make_hard_pc(dir / "windows", false);
    const test::hard_pc on_linux = test::make_hard_pc(dir / "linux", false);
    test::make_dir(dir / "windows-pictures");
    test::make_dir(dir / "linux-pictures");
    const auto options = [](const test::hard_pc &pc, const std::string &pictures) {
        return std::vector<std::string>{"--floppy", "A:" + pc.install, "--fixed",    "C:" + pc.c,
                                        "--keys",   "Enter Enter",     "--pictures", pictures};
    };
    std::vector<std::string> windows_run = {top + "/kzp.exe"};
    for (const std::string &o : options(on_windows, dir / "windows-pictures"))
        windows_run.push_back(o);
    const test::run_result w = test::run(env_or_empty("KZP_WINE"), windows_run);
    ASSERT_EQ(w.status, 0) << w.err;
    const test::run_result l =
        test::run(test::kzp_binary(), options(on_linux, dir / "linux-pictures"));
    ASSERT_EQ(l.status, 0) << l.err;
    const std::vector<std::string> pictures = test::list_dir(dir / "windows-pictures");
    EXPECT_EQ(pictures, (std::vector<std::string>{"001.png", "002.png", "003.png"}));
    EXPECT_EQ(pictures, test::list_dir(dir / "linux-pictures"));
    for (const std::string &name : pictures) {
        SCOPED_TRACE(name);
        const test::picture a = test::read_png(dir / "windows-pictures/" + name);
        const test::picture b = test::read_png(dir / "linux-pictures/" + name);
        EXPECT_EQ(a.width, 720u);
        EXPECT_EQ(a.height, 400u);
        EXPECT_TRUE(a.pixels == b.pixels);
    }
}

} // namespace
