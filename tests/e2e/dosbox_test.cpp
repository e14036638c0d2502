// kzp and kzp35 on the drives of a DOSBox configuration: a hard-disk install from either
// place it starts, the file found when none is named, and the lines that stop the run.
#include "tests/support/files.h"
#include "tests/support/game.h"
#include "tests/support/hard_runs.h"
#include "tests/support/run.h"
#include "tests/support/tree.h"

#include <gtest/gtest.h>

namespace {

using test::build_and_start;
using test::start_from;

// The lines of the stream, without the empty one after the last newline.
std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c != '\n') {
            line += c;
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

class DosboxInstall : public testing::TestWithParam<build_and_start> {
  protected:
    test::temp_dir dir;
    test::hard_pc pc = test::make_hard_pc(dir.path(), GetParam().kzp35);
};

// The player's configuration mounts the game's C: and, for a start from the installation
// disk, that disk in A:; a CD-ROM it also mounts is passed over, and so is E:, which DOS's
// drive scan never reaches past the missing D:.
TEST_P(DosboxInstall, PutsSet2InTheGameDirectoryOfTheMountedDrive) {
    test::make_dir(dir / "other");
    const std::string conf = dir / "dosbox.conf";
    const bool from_floppy = GetParam().start == start_from::floppy;
    test::write_file(
        conf, "[sdl]\nfullscreen=false\n\n[autoexec]\n"
              "# the game and its installer\n"
              "@mount C \"" +
                  pc.c + "\"\n" + "mount e " + dir / "other" + "\n" +
                  "mount d /media/cdrom -t cdrom\n" +
                  (from_floppy ? "mount a " + pc.install + " -t floppy\na:\n" : "c:\ncd \\kzp\n") +
                  "kzp\n");
    const auto install_disk = test::snapshot(pc.install);
    const test::run_result r =
        test::run(test::binary_for(GetParam().kzp35), {"--dosbox", conf, "--keys", "Enter Enter"});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto waits = r.waits();
    ASSERT_EQ(waits.size(), 2u) << r.last().text();
    EXPECT_TRUE(
        waits[0]->contains("onto your \\BELKORA\\Q37 directory.  Your original top scores"));
    EXPECT_TRUE(waits[1]->contains("We are finished installing the new mission scenario files"));
    EXPECT_EQ(test::check_layout(pc, {2, "", "", ""}, test::updates_folder(pc, GetParam().start)),
              "");
    EXPECT_EQ(test::snapshot(pc.install), install_disk);
    const std::string name = GetParam().kzp35 ? "kzp35" : "kzp";
    EXPECT_EQ(lines_of(r.err),
              (std::vector<std::string>{
                  name + ": --dosbox: " + conf +
                      ":8: skipped, a CD-ROM drive: " + "mount d /media/cdrom -t cdrom",
                  name + ": --dosbox: " + conf +
                      ": there is no drive D:, so a drive scan stops there and does not see the "
                      "drives after it",
              }));
}

INSTANTIATE_TEST_SUITE_P(BuildsAndStarts, DosboxInstall,
                         testing::Values(build_and_start{false, start_from::floppy},
                                         build_and_start{false, start_from::hard},
                                         build_and_start{true, start_from::floppy},
                                         build_and_start{true, start_from::hard}),
                         [](const testing::TestParamInfo<build_and_start> &info) {
                             return test::case_name(info.param);
                         });

class Dosbox : public ::testing::Test {
  protected:
    void SetUp() override { test::make_dir(dir / "hard"); }
    // kzp started in root/run, with root/home as HOME and root/xdg as XDG_CONFIG_HOME (or that
    // unset), as a shell would start it.
    test::run_result run_in(const test::temp_dir &root, bool xdg_set,
                            const std::vector<std::string> &options) {
        std::vector<std::string> args = {"-C", root / "run", "HOME=" + root / "home"};
        if (xdg_set)
            args.push_back("XDG_CONFIG_HOME=" + root / "xdg");
        else
            args.insert(args.begin(), {"-u", "XDG_CONFIG_HOME"});
        args.push_back(test::kzp_binary());
        args.insert(args.end(), options.begin(), options.end());
        return test::run("/usr/bin/env", args);
    }
    test::temp_dir dir;
};

TEST_F(Dosbox, WithoutAFileTheFirstOfTheUsualFilesIsUsedAndNamed) {
    struct search_case {
        std::vector<std::string> present; // under dir
        bool xdg_set;
        const char *used; // under dir, or nullptr when none is found
    };
    const search_case cases[] = {
        {{"run/dosbox.conf", "xdg/dosbox/dosbox-staging.conf", "home/.dosbox/dosbox-0.74-3.conf"},
         true,
         "run/dosbox.conf"},
        {{"xdg/dosbox/dosbox-staging.conf", "home/.config/dosbox/dosbox-staging.conf",
          "home/.dosbox/dosbox-0.74-3.conf"},
         true,
         "xdg/dosbox/dosbox-staging.conf"},
        {{"xdg/dosbox/dosbox-staging.conf", "home/.config/dosbox/dosbox-staging.conf"},
         false,
         "home/.config/dosbox/dosbox-staging.conf"},
        {{"home/.config/dosbox/dosbox-staging.conf", "home/.dosbox/dosbox-0.74-3.conf"},
         true,
         "home/.dosbox/dosbox-0.74-3.conf"},
        {{}, true, nullptr},
    };
    for (const search_case &c : cases) {
        test::temp_dir place;
        test::make_dir(place / "run");
        for (const std::string &p : c.present)
            test::write_file(place / p, "[autoexec]\nmount c " + dir / "hard" + "\n");
        const test::run_result r = run_in(place, c.xdg_set, {"--dosbox", "--keys", ""});
        if (c.used == nullptr) {
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "kzp: --dosbox: none of the usual files is there: dosbox.conf, " +
                                 place / "xdg/dosbox/dosbox-staging.conf, " +
                                 place / "home/.dosbox/dosbox-0.74-3.conf\n");
            continue;
        }
        // The installer ran (and waits at its first alert, for keys not given).
        EXPECT_EQ(r.status, 3) << c.used << ": " << r.err;
        const std::string used =
            std::string(c.used).rfind("run/", 0) == 0 ? "dosbox.conf" : place / c.used;
        EXPECT_EQ(r.err, "kzp: --dosbox: using " + used + "\n") << c.used;
    }
}

TEST_F(Dosbox, ALineItCannotUseStopsTheRunWithTheFileAndLine) {
    struct stop_case {
        const char *autoexec; // "$H" stands for dir/hard
        const char *message;  // after "kzp: --dosbox: FILE:"
    };
    const stop_case cases[] = {
        {"mount c $H\nmount d $H/none\n", "4: no such directory: $H/none"},
        {"mount c $H\nimgmount a disk1.img disk2.img -t floppy\n", "4: no such image: disk1.img"},
        {"MOUNT\n", "3: no drive"},
        {"mount c $H\nc:\ncd \\none\nkzp\n", "5: no such directory: C:\\none"},
    };
    for (const stop_case &c : cases) {
        std::string lines = c.autoexec;
        std::string message = c.message;
        for (std::string *s : {&lines, &message})
            for (auto at = s->find("$H"); at != std::string::npos; at = s->find("$H"))
                s->replace(at, 2, dir / "hard");
        const std::string conf = dir / "my.conf";
        test::write_file(conf, "# mine\n[autoexec]\n" + lines);
        const test::run_result r = test::run(test::kzp_binary(), {"--dosbox", conf, "--keys", ""});
        EXPECT_EQ(r.status, 2) << c.autoexec;
        EXPECT_EQ(r.err, "kzp: --dosbox: " + conf + ":" + message + "\n");
        EXPECT_TRUE(r.screens.empty()) << c.autoexec;
    }
    const std::string conf = dir / "twice.conf";
    test::write_file(conf, "[autoexec]\nmount c " + dir / "hard" + "\n");
    // A file that cannot be read is named on its own; an option given twice is a command line
    // written wrong, which points to --help.
    test::write_file(dir / "huge.conf", std::string((1 << 20) + 1, '#'));
    // A configuration that mounts nothing this PC can serve would start an empty PC.
    test::write_file(dir / "bare.conf", "[sdl]\nfullscreen=false\n");
    test::write_file(dir / "cdrom.conf", "[autoexec]\nmount d /no/cdrom -t cdrom\n");
    const std::pair<std::vector<std::string>, std::string> unreadable[] = {
        {{dir / "bare.conf"},
         dir / "bare.conf" + ": mounts no drive this PC can serve (it has no [autoexec] "
                             "section)"},
        {{dir / "cdrom.conf"},
         dir / "cdrom.conf" + ": mounts no drive this PC can serve (none of its mounts is "
                              "one it can use)"},
        {{dir / "none.conf"}, "cannot read " + dir / "none.conf"},
        {{dir / "hard"}, "a directory, not a configuration file: " + dir / "hard"},
        {{"/dev/zero"}, "not a plain file, not a configuration file: /dev/zero"},
        {{dir / "huge.conf"}, "larger than 1M, not a configuration file: " + dir / "huge.conf"},
        {{conf, "--dosbox=" + conf}, "given twice\nTry 'kzp --help' for more information."},
    };
    for (const auto &[files, message] : unreadable) {
        std::vector<std::string> options = {"--dosbox"};
        options.insert(options.end(), files.begin(), files.end());
        options.insert(options.end(), {"--keys", ""});
        const test::run_result r = test::run(test::kzp_binary(), options);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "kzp: --dosbox: " + message + "\n");
    }
}

} // namespace
