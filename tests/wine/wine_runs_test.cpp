// The real kzp.exe and kzp35.exe, run headless under wine on temporary folders, beside the
// Linux programs on copies of the same PC: each operation leaves the Windows program's folders
// byte for byte as the Linux program leaves its own, with the same screens and exit status,
// and a hard install and its switch back leave the sets where they belong. A run killed at a
// disk access is rolled back by the next start. make test-windows runs these, naming the
// Windows build in KZP_WINDOWS_DIR and wine in KZP_WINE; without them they are skipped.
#include "tests/support/files.h"
#include "tests/support/floppy_runs.h"
#include "tests/support/game.h"
#include "tests/support/hard_runs.h"
#include "tests/support/run.h"
#include "tests/support/spawn.h"
#include "tests/support/tree.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The Windows program of a build, or empty where make test-windows did not name one.
std::string windows_binary(bool kzp35) {
    const char *dir = std::getenv("KZP_WINDOWS_DIR");
    return dir == nullptr ? "" : std::string(dir) + (kzp35 ? "/kzp35.exe" : "/kzp.exe");
}

std::string wine() {
    const char *w = std::getenv("KZP_WINE");
    return w == nullptr ? "" : w;
}

#define SKIP_WITHOUT_WINE()                                                                        \
    if (wine().empty() || windows_binary(false).empty())                                           \
    GTEST_SKIP() << "make test-windows names the Windows build and wine"

// The Windows program under wine with the options; Linux paths reach it as paths of wine's
// drive Z:, "/tmp/x" being "\tmp\x" on the current drive.
test::run_result run_windows(bool kzp35, const std::vector<std::string> &options) {
    std::vector<std::string> args = {windows_binary(kzp35)};
    args.insert(args.end(), options.begin(), options.end());
    return test::run(wine(), args);
}

// The texts of the dumps, which show no host path.
std::vector<std::string> screen_texts(const test::run_result &r) {
    std::vector<std::string> texts;
    for (const test::dump &d : r.screens) texts.push_back(d.text());
    return texts;
}

// Runs both programs, each on its own copy of one PC (the options name the copy by its
// root, which the runs replace), and holds the two copies, the two runs and their lists of
// disk accesses alike.
void expect_alike(bool kzp35, const std::string &windows_root, const std::string &linux_root,
                  const std::vector<std::string> &options_in_root, const std::string &keys) {
    const auto in = [&](const std::string &root) {
        std::vector<std::string> options;
        for (const std::string &o : options_in_root) {
            std::string s = o;
            for (std::size_t at = s.find("{root}"); at != std::string::npos; at = s.find("{root}"))
                s.replace(at, 6, root);
            options.push_back(s);
        }
        options.insert(options.end(), {"--keys", keys});
        return options;
    };
    // Each run lists its disk accesses too: the same accesses, in a file of the same bytes.
    test::temp_dir traces;
    std::vector<std::string> windows_options = in(windows_root);
    windows_options.insert(windows_options.end(), {"--trace", traces / "windows.txt"});
    std::vector<std::string> linux_options = in(linux_root);
    linux_options.insert(linux_options.end(), {"--trace", traces / "linux.txt"});
    const test::run_result on_windows = run_windows(kzp35, windows_options);
    const test::run_result on_linux = test::run(test::binary_for(kzp35), linux_options);
    EXPECT_EQ(on_windows.status, on_linux.status) << on_windows.err;
    EXPECT_EQ(test::read_file(traces / "windows.txt"), test::read_file(traces / "linux.txt"));
    EXPECT_EQ(screen_texts(on_windows), screen_texts(on_linux));
    EXPECT_EQ(test::tree_changes(test::snapshot(linux_root), test::snapshot(windows_root)), "");
}

struct build_case {
    const char *name;
    bool kzp35;
};

const build_case builds[] = {{"Kzp", false}, {"Kzp35", true}};

class WineRuns : public testing::TestWithParam<build_case> {
  protected:
    test::temp_dir dir;
};

TEST_P(WineRuns, AHardInstallAndItsSwitchBackLeaveTheFilesAsOnLinux) {
    SKIP_WITHOUT_WINE();
    const bool kzp35 = GetParam().kzp35;
    const test::hard_pc pc = test::make_hard_pc(dir / "windows", kzp35);
    test::make_hard_pc(dir / "linux", kzp35);
    const std::vector<std::string> options = {"--floppy", "A:{root}/install", "--fixed",
                                              "C:{root}/c"};
    const auto install_disk = test::snapshot(pc.install);
    expect_alike(kzp35, dir / "windows", dir / "linux", options, "Enter Enter");
    EXPECT_EQ(test::check_layout(pc, {2, "", "", ""}, pc.install + "/UPDATE"), "");
    expect_alike(kzp35, dir / "windows", dir / "linux", options, "Enter Enter");
    EXPECT_EQ(test::check_layout(pc, {1, "", "", ""}, pc.install + "/UPDATE"), "");
    EXPECT_EQ(test::tree_changes(install_disk, test::snapshot(pc.install)), "");
    // No journal is left beside the disks, nor inside them.
    EXPECT_EQ(test::check_names(dir / "windows", {"c", "install"}), "");
}

// Started from the source folder C:\KZP instead of the installation disk.
TEST_P(WineRuns, AHardInstallFromTheSourceFolderLeavesTheFilesAsOnLinux) {
    SKIP_WITHOUT_WINE();
    const bool kzp35 = GetParam().kzp35;
    const test::hard_pc pc = test::make_hard_pc(dir / "windows", kzp35);
    test::make_hard_pc(dir / "linux", kzp35);
    const std::vector<std::string> options = {"--fixed", "C:{root}/c", "--cd", "C:\\KZP"};
    expect_alike(kzp35, dir / "windows", dir / "linux", options, "Enter Enter");
    EXPECT_EQ(test::check_layout(pc, {2, "", "", ""}, pc.source), "");
}

TEST_P(WineRuns, AFloppyInstallAndItsSwitchBackLeaveTheFilesAsOnLinux) {
    SKIP_WITHOUT_WINE();
    const bool kzp35 = GetParam().kzp35;
    const test::floppy_pc pc = test::make_floppy_pc(dir / "windows", kzp35);
    test::make_floppy_pc(dir / "linux", kzp35);
    std::vector<std::string> options = pc.options();
    for (std::string &o : options) {
        for (std::size_t at = o.find(dir / "windows"); at != std::string::npos;
             at = o.find(dir / "windows"))
            o.replace(at, (dir / "windows").size(), "{root}");
    }
    expect_alike(kzp35, dir / "windows", dir / "linux", options, test::install_keys(pc));
    EXPECT_EQ(test::check_disks(pc, 2, "", test::updates::added), "");
    expect_alike(kzp35, dir / "windows", dir / "linux", options, test::switch_keys(pc));
}

// The disk options on both: a write-protected game directory, a disk with too little room, a
// disk error answered with Esc, and hard links refused.
struct option_case {
    const char *name;
    std::vector<std::string> more;
    const char *keys;
};

const option_case option_cases[] = {
    {"Protected", {"--protect", "C:1"}, "Enter Enter Esc Enter Enter"},
    {"NoRoom", {"--free", "C:4K"}, "Enter Enter Enter Enter"},
    {"Fault", {"--fault", "21:write:C:\\BELKORA\\Q37\\S3.SSS"}, "Enter Esc Enter Enter Enter"},
    // The journal keeps synced copies, as on a file system without hard links.
    {"NoLinks", {"--no-links"}, "Enter Enter"},
};

TEST_P(WineRuns, TheDiskOptionsEndAsOnLinux) {
    SKIP_WITHOUT_WINE();
    const bool kzp35 = GetParam().kzp35;
    for (const option_case &c : option_cases) {
        SCOPED_TRACE(c.name);
        test::temp_dir each;
        test::make_hard_pc(each / "windows", kzp35);
        test::make_hard_pc(each / "linux", kzp35);
        std::vector<std::string> options = {"--floppy", "A:{root}/install", "--fixed",
                                            "C:{root}/c"};
        options.insert(options.end(), c.more.begin(), c.more.end());
        expect_alike(kzp35, each / "windows", each / "linux", options, c.keys);
    }
}

// The path wine's drive Z: gives a Linux path, as a player's configuration names a folder.
std::string windows_path(std::string path) {
    for (char &c : path)
        if (c == '/') c = '\\';
    return "Z:" + path;
}

// An emulator's configuration written on Windows: quoted paths with their drives, and a floppy
// image, which is skipped with a warning since Windows serves none.
TEST_P(WineRuns, ADosboxConfigurationWithWindowsPathsIsServed) {
    SKIP_WITHOUT_WINE();
    const bool kzp35 = GetParam().kzp35;
    const test::hard_pc pc = test::make_hard_pc(dir.path(), kzp35);
    test::write_file(dir / "disk.img", std::string(1474560, '\0'));
    const std::string conf = dir / "dosbox.conf";
    test::write_file(conf, "[autoexec]\r\nmount c \"" + windows_path(pc.c) + "\"\r\nmount a " +
                               windows_path(pc.install) + " -t floppy\r\nimgmount b \"" +
                               windows_path(dir / "disk.img") + "\" -t floppy\r\nc:\r\n");
    const test::run_result r =
        run_windows(kzp35, {"--dosbox", conf, "--cd", "A:\\", "--keys", "Enter Enter"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("dosbox.conf:4: skipped, a floppy image, which is served on Linux only"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(test::check_layout(pc, {2, "", "", ""}, pc.install + "/UPDATE"), "");
}

// A power cut at a sample of the hard install's disk accesses: the next start rolls the run
// back, byte for byte, and says so.
TEST_P(WineRuns, AKillAtADiskAccessIsRolledBackByTheNextStart) {
    SKIP_WITHOUT_WINE();
    const bool kzp35 = GetParam().kzp35;
    // The accesses of a whole install, counted on a PC of its own in the Linux program's trace,
    // one a line: the Windows program's are the same, as the runs beside it above show.
    int accesses = 0;
    {
        test::temp_dir counted;
        const test::hard_pc pc = test::make_hard_pc(counted / "pc", kzp35);
        test::run(test::binary_for(kzp35),
                  {"--floppy", "A:" + pc.install, "--fixed", "C:" + pc.c, "--keys", "Enter Enter",
                   "--trace", counted / "trace.txt"});
        for (const char c : test::read_file(counted / "trace.txt")) accesses += c == '\n';
    }
    ASSERT_GT(accesses, 10);
    for (int tenth = 1; tenth < 10; tenth += 2) {
        const int access = accesses * tenth / 10;
        SCOPED_TRACE(access);
        test::temp_dir each;
        const test::hard_pc pc = test::make_hard_pc(each.path(), kzp35);
        const auto before = test::snapshot(each.path());
        const std::vector<std::string> options = {"--floppy", "A:" + pc.install, "--fixed",
                                                  "C:" + pc.c};
        std::vector<std::string> killed = options;
        killed.insert(killed.end(), {"--stop-at", std::to_string(access), "--keys", "Enter Enter"});
        // Every other cut keeps copies instead of links, as on FAT.
        if (tenth % 4 == 1) killed.push_back("--no-links");
        const test::run_result cut = run_windows(kzp35, killed);
        EXPECT_EQ(cut.status, 137) << cut.err;
        std::vector<std::string> again = options;
        again.insert(again.end(), {"--keys", "Esc"});
        const test::run_result next = run_windows(kzp35, again);
        EXPECT_EQ(next.status, 0) << next.err;
        EXPECT_EQ(test::tree_changes(before, test::snapshot(each.path())), "");
    }
}

// A journal whose log names a path in a Windows form that leaves its disk (another drive's
// folder, a file's stream, a device, a share) is refused on Windows as one that names a file
// outside its disk, before anything is touched; on Linux those are plain names.
TEST(WineJournal, PathsInTheirWindowsFormsDoNotLeaveTheDisk) {
    SKIP_WITHOUT_WINE();
    for (const char *path : {"C:x", "TOP.DAT:x", "CON", "SS2/NUL.TXT", "SS2/COM1.DAT",
                             "\\\\server\\share\\x", "\\\\?\\C:\\x", "SS2/A.DAT."}) {
        SCOPED_TRACE(path);
        test::temp_dir dir;
        const std::string disk = dir / "disk";
        test::write_file(disk + "/TOP.DAT", "scores");
        test::write_file(disk + "/SS2/A.DAT", "a scenario");
        // The journal names its disk as the Windows program names the folder.
        test::write_file(disk + "/.kzp~journal/disks", "999.1.1\nZ:" + disk + "\n");
        test::write_file(disk + "/.kzp~journal/log", std::string("K\tc1\tnone\t") + path + "\n");
        test::write_file(disk + "/.kzp~journal/c1", "kept");
        const auto before = test::snapshot(dir.path());
        const test::run_result refused = run_windows(false, {"--fixed", "C:" + disk, "--keys", ""});
        EXPECT_EQ(refused.status, 2);
        EXPECT_NE(refused.err.find("names a file outside its disk"), std::string::npos)
            << refused.err;
        EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
    }
}

// A drive's root has no parent folder: its journal lies inside it, and a run cut there is
// rolled back from it by the next start. The drive is one of wine's own, a letter of the
// prefix's dosdevices made to lead to a temporary folder for the test.
TEST(WineJournal, ADriveRootKeepsItsJournalInsideIt) {
    SKIP_WITHOUT_WINE();
    const char *prefix = std::getenv("WINEPREFIX");
    if (prefix == nullptr) GTEST_SKIP() << "make test-windows names the wine prefix";
    test::temp_dir dir;
    const test::hard_pc pc = test::make_hard_pc(dir.path(), false);
    const std::string letter = std::string(prefix) + "/dosdevices/q:";
    ASSERT_FALSE(test::exists(letter)) << letter;
    ASSERT_EQ(test::run_to_end({"ln", "-s", pc.c, letter}, {}), 0);
    const auto before = test::snapshot(dir.path());
    const std::vector<std::string> options = {"--floppy", "A:" + pc.install, "--fixed", "C:Q:"};
    std::vector<std::string> cut = options;
    cut.insert(cut.end(), {"--stop-at", "300", "--keys", "Enter Enter"});
    EXPECT_EQ(run_windows(false, cut).status, 137);
    EXPECT_TRUE(test::exists(pc.c + "/.kzp~journal"));
    std::vector<std::string> next = options;
    next.insert(next.end(), {"--keys", "Esc"});
    const test::run_result r = run_windows(false, next);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("rolled back a run that did not finish"), std::string::npos) << r.err;
    EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
    test::run_to_end({"rm", letter}, {});
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, WineRuns, testing::ValuesIn(builds),
                         [](const testing::TestParamInfo<build_case> &i) {
                             return std::string(i.param.name);
                         });

} // namespace
