// Both hard-disk installs in both builds, run headless on a PC of our own: what they leave in
// the game directory and its set directories, the installation-disk prompt, the disk errors on
// the way, and the clean-up of a set 1 saved only in part.
#include "tests/support/files.h"
#include "tests/support/game.h"
#include "tests/support/hard_runs.h"
#include "tests/support/run.h"
#include "tests/support/tree.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <sstream>

namespace {

using test::build_and_start;
using test::start_from;

const test::hard_layout just_installed{2, "", "", ""};

const build_and_start all_starts[] = {
    {false, start_from::floppy},
    {false, start_from::hard},
    {true, start_from::floppy},
    {true, start_from::hard},
};

std::string start_name(const testing::TestParamInfo<build_and_start> &info) {
    return test::case_name(info.param);
}

class HardInstall : public testing::TestWithParam<build_and_start> {
  protected:
    test::temp_dir dir;
    test::hard_pc pc = test::make_hard_pc(dir.path(), GetParam().kzp35);
};

TEST_P(HardInstall, PutsSet2InTheGameDirectoryAndKeepsBothSets) {
    const auto install_disk = test::snapshot(pc.install);
    const auto source = test::snapshot(pc.source);
    const test::run_result r = test::run_on(pc, GetParam(), "Enter Enter");
    EXPECT_EQ(r.status, 0) << r.err;
    const auto waits = r.waits();
    ASSERT_EQ(waits.size(), 2u) << r.last().text();
    EXPECT_TRUE(
        waits[0]->contains("onto your \\BELKORA\\Q37 directory.  Your original top scores"));
    EXPECT_TRUE(waits[0]->contains("Esc-Cancel the install!"));
    EXPECT_TRUE(waits[0]->contains("◄─┘Go ahead with install"));
    EXPECT_TRUE(waits[1]->contains("We are finished installing the new mission scenario files"));
    EXPECT_TRUE(waits[1]->contains("◄─┘Return to DOS"));
    EXPECT_FALSE(waits[1]->contains("Esc-"));
    EXPECT_EQ(test::check_layout(pc, just_installed, test::updates_folder(pc, GetParam().start)),
              "");
    // The game directory gets "KZP.EXE" in both builds, the third update file.
    EXPECT_NE(test::read_file(pc.game + "/KZP.EXE"), "<missing>");
    EXPECT_EQ(test::tree_changes(install_disk, test::snapshot(pc.install)), "");
    EXPECT_EQ(test::tree_changes(source, test::snapshot(pc.source)), "");
}

TEST_P(HardInstall, EscapeAtTheFirstAlertChangesNothing) {
    const auto before = test::snapshot(dir.path());
    const test::run_result r = test::run_on(pc, GetParam(), "Esc");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.waits().size(), 1u);
    EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
}

// An older update file in the game directory that cannot step aside (a read-only KZP.EXE):
// an alert names it and says why before the install puts set 1 back, and every file of the
// game directory, the old KZP.EXE too, is as it was (SS1 and SS2 stay as any undo leaves them).
TEST_P(HardInstall, AnOldUpdateFileThatCannotStepAsideIsNamedAndTheInstallUndone) {
    test::write_file(pc.game + "/KZP.EXE", "an older installer");
    test::set_mode(pc.game + "/KZP.EXE", 0444);
    const auto game = test::snapshot(pc.game);
    const test::run_result r = test::run_on(pc, GetParam(), "Enter Enter Enter");
    test::set_mode(pc.game + "/KZP.EXE", 0644);
    EXPECT_EQ(r.status, 0) << r.err;
    const auto waits = r.waits();
    ASSERT_EQ(waits.size(), 3u) << r.last().text();
    EXPECT_TRUE(waits[1]->contains("The KZP.EXE already in your \\BELKORA\\Q37 directory"))
        << waits[1]->text();
    EXPECT_TRUE(waits[1]->contains("could not be set aside: it is read-only."));
    EXPECT_TRUE(waits[1]->contains("◄─┘Put back original files"));
    EXPECT_TRUE(waits[2]->contains("The new mission scenario files could not be installed."))
        << waits[2]->text();
    auto now = test::snapshot(pc.game);
    std::erase_if(now, [](const auto &e) { return e.first.rfind("SS", 0) == 0; });
    EXPECT_EQ(test::tree_changes(game, now), "");
}

TEST_P(HardInstall, AFinishedInstallIsFollowedByASwitch) {
    ASSERT_EQ(test::run_on(pc, GetParam(), "Enter Enter").status, 0);
    const test::run_result r = test::run_on(pc, GetParam(), "Esc");
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.waits().size(), 1u);
    EXPECT_TRUE(r.waits()[0]->contains("You are about to switch to mission scenario #1"));
}

// A write of set 1 into SS1 that fails part-way takes back what it wrote, so that the next
// run installs again instead of switching to a set 1 that is not all there. The room was
// there when the install looked; the disk fills from the write of S1.SSS on.
TEST_P(HardInstall, ASet1SavedOnlyInPartIsRemovedAndTheNextRunInstallsAgain) {
    test::temp_dir probe;
    const test::hard_pc traced = test::make_hard_pc(probe.path(), GetParam().kzp35);
    const std::string trace = probe / "trace.txt";
    ASSERT_EQ(test::run_on(traced, GetParam(), "Enter Enter", {"--trace", trace}).status, 0);
    std::string full_at;
    std::istringstream lines(test::read_file(trace));
    for (std::string line; full_at.empty() && std::getline(lines, line);)
        if (line.find(" write C:\\BELKORA\\Q37\\SS1\\S1.SSS") != std::string::npos)
            full_at = line.substr(0, line.find(' '));
    ASSERT_FALSE(full_at.empty());
    const test::run_result full = test::run_on(pc, GetParam(), "Enter Enter Esc Enter",
                                               {"--full-at", full_at, "--dump-at", full_at});
    EXPECT_EQ(full.status, 0) << full.err;
    const auto waits = full.waits();
    ASSERT_EQ(waits.size(), 4u) << full.last().text();
    // The transfer error alert leaves only with Esc: Enter brings it back.
    EXPECT_TRUE(waits[1]->contains("Disk Full."));
    EXPECT_EQ(waits[2]->rows, waits[1]->rows);
    EXPECT_TRUE(waits[3]->contains("directory still holds its original")) << waits[3]->text();
    // The write that met the full disk, under the heading of its pass.
    EXPECT_TRUE(full.at_access().contains("Copying Scenario 1 to disk")) << full.at_access().text();
    EXPECT_EQ(test::check_names(pc.game + "/SS1", {}), "");
    EXPECT_EQ(test::check_names(pc.game + "/SS2", {}), "");
    EXPECT_EQ(test::check_set(pc.game, 1, test::set_names()), "");

    const test::run_result again = test::run_on(pc, GetParam(), "Enter Enter");
    EXPECT_EQ(again.status, 0) << again.err;
    ASSERT_FALSE(again.waits().empty());
    EXPECT_TRUE(
        again.waits()[0]->contains("You are about to install the new Q37 mission scenario files"));
    EXPECT_EQ(test::check_layout(pc, just_installed, test::updates_folder(pc, GetParam().start)),
              "");
}

INSTANTIATE_TEST_SUITE_P(BothBuildsBothStarts, HardInstall, testing::ValuesIn(all_starts),
                         start_name);

// ---- the installation-disk prompt of the install started from a floppy ----

struct prompt_case {
    const char *name;
    bool install_disk_first; // else an empty drive, the installation disk second
    const char *keys;
    std::vector<std::string> waits; // a text each wait shows, in order
    bool installed;                 // else nothing has changed
};

const prompt_case prompt_cases[] = {
    {"WrongDiskBringsThePromptBack",
     true,
     "insert:A:2 Enter Enter insert:A:1 Enter Enter",
     {"onto your \\BELKORA\\Q37 directory.", "Please insert the Scenario Installation",
      "Please insert the Scenario Installation", "We are finished installing"},
     true},
    {"EscapeAtThePromptChangesNothing",
     true,
     "insert:A:2 Enter Esc",
     {"onto your \\BELKORA\\Q37 directory.", "Please insert the Scenario Installation"},
     false},
    // The empty drive answers the prompt's file test with a disk error, which now offers the
    // install's abort choice; Retry after inserting the disk goes on.
    {"EmptyDriveAtThePromptGivesTheDiskErrorThenRetry",
     true,
     "eject:A Enter insert:A:1 Enter Enter",
     {"onto your \\BELKORA\\Q37 directory.", "Esc-Abort scenario installation",
      "We are finished installing"},
     true},
    // Started with the drive empty, the start-up check meets it before any operation: the
    // disk-error dialog offers only Retry.
    {"EmptyDriveAtStartUpIsRetriedAfterInserting",
     false,
     "Enter insert:A:2 Enter Enter Enter",
     {"Drive not ready", "Drive not ready", "onto your \\BELKORA\\Q37 directory.",
      "We are finished installing"},
     true},
};

void PrintTo(const prompt_case &c, std::ostream *os) {
    *os << c.name;
}

class InstallDiskPrompt : public testing::TestWithParam<std::tuple<bool, prompt_case>> {};

TEST_P(InstallDiskPrompt, AsksUntilTheInstallationDiskIsInTheDrive) {
    const auto &[kzp35, c] = GetParam();
    test::temp_dir dir;
    const test::hard_pc pc = test::make_hard_pc(dir.path(), kzp35);
    const std::string other = dir / "other";
    test::make_dir(other);
    const std::string disks = c.install_disk_first ? pc.install + "," + other : "-," + pc.install;
    const auto before = test::snapshot(dir.path());
    const test::run_result r =
        test::run(test::binary_for(kzp35),
                  {"--floppy", "A:" + disks, "--fixed", "C:" + pc.c, "--keys", c.keys});
    EXPECT_EQ(r.status, 0) << r.err << r.last().text();
    const auto waits = r.waits();
    ASSERT_EQ(waits.size(), c.waits.size()) << r.last().text();
    for (std::size_t i = 0; i < waits.size(); ++i)
        EXPECT_TRUE(waits[i]->contains(c.waits[i])) << "wait " << i << ":\n" << waits[i]->text();
    for (const test::dump *w : waits) {
        if (!w->contains("Please insert the Scenario Installation")) continue;
        EXPECT_TRUE(w->contains("Disk into the current drive."));
        EXPECT_TRUE(w->contains("Esc-Cancel the install!"));
        EXPECT_TRUE(w->contains("◄─┘Go ahead with install"));
    }
    if (c.installed) {
        EXPECT_EQ(test::check_layout(pc, just_installed, pc.install + "/UPDATE"), "");
    } else {
        EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
    }
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, InstallDiskPrompt,
                         testing::Combine(testing::Bool(), testing::ValuesIn(prompt_cases)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) ? "Kzp35_" : "Kzp_") +
                                    std::get<1>(info.param).name;
                         });

// ---- disk errors in the middle of an install ----

struct disk_error_case {
    const char *name;
    std::vector<std::string> more; // options that make the error
    const char *keys;
    const char *shown;   // what the dialog says
    const char *heading; // the heading of the pass the error stopped, after a stop
    bool finished;       // else the install stopped there
    // After a stop: what SS1 and SS2 hold and the set in the game directory.
    std::vector<std::string> ss1;
    std::vector<std::string> ss2;
    int game_set;
};

void PrintTo(const disk_error_case &c, std::ostream *os) {
    *os << c.name;
}

const std::vector<std::string> first_five = {"TOP.DAT", "MNAME.DAT", "S0.SSS", "S1.SSS", "S2.SSS"};

const disk_error_case disk_error_cases[] = {
    {"WriteFaultIntoSS2Retried",
     {"--fault", "write-fault:write:C:\\BELKORA\\Q37\\SS2\\S3.SSS"},
     "Enter Enter Enter",
     "Write error",
     "",
     true,
     {},
     {},
     2},
    // SS2 is written before the game directory: given up there, the game directory still
    // holds set 1 and SS1 is taken back, so that the next run installs again.
    {"WriteFaultIntoSS2GivenUp",
     {"--fault", "write-fault:write:C:\\BELKORA\\Q37\\SS2\\S3.SSS"},
     "Enter Esc Enter",
     "Write error",
     "Copying Scenario 2 to disk",
     false,
     {},
     first_five,
     1},
    {"ReadFaultInTheGameDirectoryRetried",
     {"--fault", "read-fault:read:C:\\BELKORA\\Q37\\S4.SSS"},
     "Enter Enter Enter",
     "Read error",
     "",
     true,
     {},
     {},
     2},
    // Given up while set 1 is read, the game directory is as it was and SS1 stays empty.
    {"ReadFaultInTheGameDirectoryGivenUp",
     {"--fault", "read-fault:read:C:\\BELKORA\\Q37\\S4.SSS"},
     "Enter Esc Enter",
     "Read error",
     "Copying Scenario 1 to memory",
     false,
     {},
     {},
     1},
    // Given up while set 1 is written into SS1: what was written there is taken back.
    {"WriteFaultIntoSS1GivenUp",
     {"--fault", "write-fault:write:C:\\BELKORA\\Q37\\SS1\\S3.SSS"},
     "Enter Esc Enter",
     "Write error",
     "Copying Scenario 1 to disk",
     false,
     {},
     {},
     1},
};

class HardInstallFault
    : public testing::TestWithParam<std::tuple<build_and_start, disk_error_case>> {};

TEST_P(HardInstallFault, RetryGoesOnAndEscapeStopsWhereItWas) {
    const auto &[start, c] = GetParam();
    test::temp_dir dir;
    test::temp_dir probe;
    const test::hard_pc pc = test::make_hard_pc(dir.path(), start.kzp35);
    // The screen where the fault falls, the first access it matches.
    const test::run_result r =
        test::run_on_dumping_at(pc, test::make_hard_pc(probe.path(), start.kzp35), start, c.keys,
                                c.more, test::fault_access(c.more.back()));
    EXPECT_EQ(r.status, 0) << r.err;
    const auto waits = r.waits();
    ASSERT_GE(waits.size(), 2u) << r.last().text();
    EXPECT_TRUE(waits[1]->contains(c.shown)) << waits[1]->text();
    EXPECT_TRUE(waits[1]->contains("Esc-Abort scenario installation")) << waits[1]->text();
    if (c.finished) {
        ASSERT_EQ(waits.size(), 3u);
        EXPECT_TRUE(waits[2]->contains("We are finished installing"));
        EXPECT_EQ(test::check_layout(pc, just_installed, test::updates_folder(pc, start.start)),
                  "");
        return;
    }
    // The fault falls in the pass that then stops, and the last alert says so.
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_TRUE(waits[2]->contains("directory still holds its original")) << waits[2]->text();
    EXPECT_TRUE(r.at_access().contains(c.heading)) << r.at_access().text();
    EXPECT_EQ(test::check_names(pc.game + "/SS1", c.ss1), "");
    EXPECT_EQ(test::check_set(pc.game + "/SS1", 1, c.ss1), "");
    EXPECT_EQ(test::check_names(pc.game + "/SS2", c.ss2), "");
    EXPECT_EQ(test::check_set(pc.game + "/SS2", 2, c.ss2), "");
    EXPECT_EQ(test::check_set(pc.game, c.game_set, test::set_names()), "");
    for (const std::string &u : test::update_names())
        EXPECT_FALSE(test::exists(pc.game + "/" + u)) << u;
}

INSTANTIATE_TEST_SUITE_P(BothBuildsBothStarts, HardInstallFault,
                         testing::Combine(testing::ValuesIn(all_starts),
                                          testing::ValuesIn(disk_error_cases)),
                         [](const auto &info) {
                             return test::case_name(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).name;
                         });

// ---- each pass: its heading, its file and its directory ----

// A fault given up on a file of a pass ends the install there, with the alert that says how
// it ended; the screen where the fault falls shows that pass's heading and its file. SET2 and
// UPDATES stand for where the start reads from. The marks (TOP.DAT, MNAME.DAT) are written
// under a name of their own first, so the faults fall on S1.SSS. A failure from the game
// directory's write on, once both sets are kept, puts set 1 back there and takes SS1 back, so
// that the next run installs again.
struct pass_case {
    const char *step;
    const char *fault; // op:path
    const char *heading;
    const char *status;
    bool put_back; // set 1 is back in the game directory, SS1 empty, SS2 whole
};

void PrintTo(const pass_case &c, std::ostream *os) {
    *os << c.step;
}

const pass_case pass_cases[] = {
    {"Step6", "read:C:\\BELKORA\\Q37\\TOP.DAT", "Copying Scenario 1 to memory", "Reading TOP.DAT",
     false},
    {"Step7", "write:C:\\BELKORA\\Q37\\SS1\\S1.SSS", "Copying Scenario 1 to disk", "Writing S1.SSS",
     false},
    {"Step8", "read:SET2\\TOP.DAT", "Copying Scenario 2 to memory", "Reading TOP.DAT", false},
    {"Step9", "write:C:\\BELKORA\\Q37\\S1.SSS:1", "Copying Scenario 2 to disk", "Writing S1.SSS",
     true},
    {"Step10", "write:C:\\BELKORA\\Q37\\SS2\\S1.SSS", "Copying Scenario 2 to disk",
     "Writing S1.SSS", false},
    {"Step11", "read:UPDATES\\TRRPCK4.GI", "Copying Update Files to memory", "Reading TRRPCK4.GI",
     true},
    {"Step12", "write:C:\\BELKORA\\Q37\\TRRPCK4.GI", "Copying Update Files to disk",
     "Writing TRRPCK4.GI", true},
};

std::string replace_all(std::string text, const std::string &from, const std::string &to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class HardInstallPass : public testing::TestWithParam<std::tuple<build_and_start, pass_case>> {};

TEST_P(HardInstallPass, ShowsItsHeadingAndWorksOnItsDirectory) {
    const auto &[start, c] = GetParam();
    test::temp_dir dir;
    const test::hard_pc pc = test::make_hard_pc(dir.path(), start.kzp35);
    const bool floppy = start.start == start_from::floppy;
    std::string fault = replace_all(c.fault, "SET2", floppy ? "A:\\SS2" : "C:\\KZP");
    fault = replace_all(fault, "UPDATES", floppy ? "A:\\UPDATE" : "C:\\KZP");
    const bool reading = fault.rfind("read", 0) == 0;
    fault = std::string(reading ? "read-fault:" : "write-fault:") + fault;
    // The last alert says whether set 1 was put back or the game directory never written.
    test::temp_dir probe;
    const test::run_result r =
        test::run_on_dumping_at(pc, test::make_hard_pc(probe.path(), start.kzp35), start,
                                "Enter Esc Enter", {"--fault", fault}, test::fault_access(fault));
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.waits().size(), 3u) << r.last().text();
    EXPECT_TRUE(r.waits()[1]->contains(reading ? "Read error" : "Write error"));
    EXPECT_TRUE(r.at_access().contains(c.heading)) << r.at_access().text();
    EXPECT_TRUE(r.at_access().contains(c.status)) << r.at_access().text();
    EXPECT_TRUE(r.waits()[2]->contains(c.put_back ? "directory holds its original scenario"
                                                  : "directory still holds its original"))
        << r.waits()[2]->text();
    if (!c.put_back) return;
    EXPECT_EQ(test::check_set(pc.game, 1, test::set_names()), "");
    EXPECT_EQ(test::check_names(pc.game + "/SS1", {}), "");
    EXPECT_EQ(test::check_set(pc.game + "/SS2", 2, test::set_names()), "");
    for (const std::string &u : test::update_names())
        EXPECT_FALSE(test::exists(pc.game + "/" + u)) << u;
}

INSTANTIATE_TEST_SUITE_P(BothBuildsBothStarts, HardInstallPass,
                         testing::Combine(testing::ValuesIn(all_starts),
                                          testing::ValuesIn(pass_cases)),
                         [](const auto &info) {
                             return test::case_name(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).step;
                         });

// A put-back that fails too: the last update file's write is given up on, then the put-back's
// write of S2.SSS meets a fault at the disk access where a run that puts back writes it. The
// game would lack S2.SSS, so the PC rolls the run back: the alert says every disk is as before
// the run, every file is, and the next run installs again.
TEST_P(HardInstall, APutBackThatFailsTooHasTheRunRolledBack) {
    const std::vector<std::string> fault = {"--fault", "12:write:C:\\BELKORA\\Q37\\KZP.EXE:always"};
    test::temp_dir probe;
    const test::hard_pc traced = test::make_hard_pc(probe.path(), GetParam().kzp35);
    std::vector<std::string> with_trace = fault;
    with_trace.insert(with_trace.end(), {"--trace", probe / "trace.txt"});
    ASSERT_EQ(test::run_on(traced, GetParam(), "Enter Esc Enter", with_trace).status, 0);
    std::string at;
    std::istringstream lines(test::read_file(probe / "trace.txt"));
    for (std::string line; std::getline(lines, line);)
        if (line.ends_with(" write C:\\BELKORA\\Q37\\S2.SSS")) at = line.substr(0, line.find(' '));
    ASSERT_FALSE(at.empty());

    std::vector<std::string> options = fault;
    options.insert(options.end(), {"--fault-at", at + ":12"});
    const auto before = test::snapshot(dir.path());
    const test::run_result r = test::run_on(pc, GetParam(), "Enter Esc Esc Enter", options);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.waits().size(), 4u) << r.last().text();
    EXPECT_TRUE(r.waits()[3]->contains("The new mission scenario files could not be installed."))
        << r.waits()[3]->text();
    EXPECT_TRUE(
        r.waits()[3]->contains("Every disk is as it was before this run: your \\BELKORA\\Q37"))
        << r.waits()[3]->text();
    EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
    const test::run_result next = test::run_on(pc, GetParam(), "Enter Enter");
    ASSERT_FALSE(next.waits().empty());
    EXPECT_TRUE(next.waits()[0]->contains("You are about to install the new Q37 mission scenario"))
        << next.waits()[0]->text();
    EXPECT_EQ(test::check_layout(pc, just_installed, test::updates_folder(pc, GetParam().start)),
              "");
}

// ---- the mark of a finished install ----

// SS1\TOP.DAT makes every later run a switch, so it is written only once SS1 and SS2 hold
// their sets whole. A run that ends before then, by a power cut at any disk access, leaves
// the game directory with set 1 and no mark, and the next run installs again and finishes.
TEST(HardInstallMark, APowerCutBeforeBothSetsAreSavedLeavesNoMark) {
    test::temp_dir probe;
    const test::hard_pc traced = test::make_hard_pc(probe.path(), false);
    const std::string trace = probe / "trace.txt";
    ASSERT_EQ(
        test::run_on(traced, {false, start_from::hard}, "Enter Enter", {"--trace", trace}).status,
        0);
    // The accesses from the first write into SS1 up to the close of its TOP.DAT, written under
    // a name of its own (TOP.$$$): once that is closed the mark is whole, and a run cut off
    // before it takes its name has it given the name by the next.
    std::vector<int> points;
    bool in_range = false;
    std::istringstream lines(test::read_file(trace));
    for (std::string line; std::getline(lines, line);) {
        const int n = std::stoi(line);
        if (line.find("create C:\\BELKORA\\Q37\\SS1\\") != std::string::npos) in_range = true;
        if (in_range) points.push_back(n);
        if (line.find("close C:\\BELKORA\\Q37\\SS1\\TOP.$$$") != std::string::npos) break;
    }
    ASSERT_GT(points.size(), 100u);
    // Every fifth one, and the close that writes the mark itself.
    for (std::size_t i = 0; i < points.size(); i += (i + 5 < points.size() ? 5 : 1)) {
        SCOPED_TRACE("stopped at access " + std::to_string(points[i]));
        test::temp_dir dir;
        const test::hard_pc pc = test::make_hard_pc(dir.path(), false);
        test::run_on(pc, {false, start_from::hard}, "Enter Enter",
                     {"--stop-at", std::to_string(points[i])});
        // The file being written when the power went is left under a hidden name, which DOS
        // never sees; the layout check below counts every host name, so it goes first.
        for (const char *sub : {"/SS1", "/SS2"})
            for (const std::string &name : test::list_dir(pc.game + sub))
                if (name.rfind(".kzp~", 0) == 0)
                    std::filesystem::remove(pc.game + sub + "/" + name);
        EXPECT_FALSE(test::exists(pc.game + "/SS1/TOP.DAT"));
        EXPECT_EQ(test::check_set(pc.game, 1, test::set_names()), "");
        const test::run_result next = test::run_on(pc, {false, start_from::hard}, "Enter Enter");
        ASSERT_FALSE(next.waits().empty());
        EXPECT_TRUE(next.waits()[0]->contains("You are about to install"))
            << next.waits()[0]->text();
        EXPECT_EQ(
            test::check_layout(pc, just_installed, test::updates_folder(pc, start_from::hard)), "");
    }
}

} // namespace
