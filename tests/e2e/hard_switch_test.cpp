// The hard-disk switch in both builds, run headless: which way it switches, the top scores each
// set keeps in its own directory, where it may be started from, and disk errors on the way.
#include "tests/support/files.h"
#include "tests/support/game.h"
#include "tests/support/hard_runs.h"
#include "tests/support/run.h"
#include "tests/support/tree.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using test::build_and_start;
using test::start_from;

const char to_set1[] = "You are about to switch to mission scenario #1";
const char to_set2[] = "You are about to switch to mission scenario #2.";
const char finished[] = "We are finished switching the mission scenarios on your ";
// The switch stopped before it wrote into the game directory.
const char stopped[] = "before.  Correct the problem and run this scenario";
// A put-back that could not be made, and the run rolled back by the PC.
const char rolled_back[] = "Every disk is as it was before this run: your \\BELKORA\\Q37";

const build_and_start all_starts[] = {
    {false, start_from::floppy},
    {false, start_from::hard},
    {true, start_from::floppy},
    {true, start_from::hard},
};

// A game directory as a finished install leaves it, with set game_set in use and its top
// scores tagged game_top; SS2 holds set 2 with the tag ss2_top.
test::hard_pc installed_pc(const std::string &root, bool kzp35, int game_set,
                           const std::string &game_top, const std::string &ss2_top = "-saved") {
    test::hard_pc pc = test::make_hard_pc(root, kzp35);
    test::write_set(pc.game + "/SS1", 1, test::set_names());
    test::write_set(pc.game + "/SS2", 2, test::set_names(), ss2_top);
    test::write_set(pc.game, game_set, test::set_names());
    test::play(pc, game_set, game_top);
    for (const std::string &u : test::update_names())
        test::write_file(pc.game + "/" + u, test::read_file(pc.install + "/UPDATE/" + u));
    return pc;
}

void expect_switch_alert(const test::dump &d, const char *text) {
    EXPECT_TRUE(d.contains(text)) << d.text();
    EXPECT_TRUE(d.contains("Esc-Cancel the install!"));
    EXPECT_TRUE(d.contains("◄─┘Go ahead with install"));
}

// ---- install, then switch back and forth as a player would ----

class HardSwitch : public testing::TestWithParam<build_and_start> {};

TEST_P(HardSwitch, EachSetKeepsItsTopScoresAndComesBack) {
    const build_and_start start = GetParam();
    test::temp_dir dir;
    const test::hard_pc pc = test::make_hard_pc(dir.path(), start.kzp35);
    const std::string updates = test::updates_folder(pc, start.start);
    ASSERT_EQ(test::run_on(pc, start, "Enter Enter").status, 0);
    ASSERT_EQ(test::check_layout(pc, {2, "", "", ""}, updates), "");

    struct turn {
        int playing;     // the set in the game directory before the run
        const char *tag; // the top scores the player left in it
        const char *alert;
        test::hard_layout after;
    };
    const turn turns[] = {
        {2, "-won2", to_set1, {1, "", "", "-won2"}},
        {1, "-won1", to_set2, {2, "-won2", "-won1", "-won2"}},
        {2, "-won2again", to_set1, {1, "-won1", "-won1", "-won2again"}},
    };
    for (const turn &t : turns) {
        SCOPED_TRACE(t.tag);
        test::play(pc, t.playing, t.tag);
        const test::run_result r = test::run_on(pc, start, "Enter Enter");
        EXPECT_EQ(r.status, 0) << r.err;
        const auto waits = r.waits();
        ASSERT_EQ(waits.size(), 2u) << r.last().text();
        expect_switch_alert(*waits[0], t.alert);
        EXPECT_TRUE(waits[1]->contains(finished));
        EXPECT_TRUE(waits[1]->contains("◄─┘Return to DOS"));
        EXPECT_EQ(test::check_layout(pc, t.after, updates), "");
    }
}

INSTANTIATE_TEST_SUITE_P(BothBuildsBothStarts, HardSwitch, testing::ValuesIn(all_starts),
                         [](const auto &info) { return test::case_name(info.param); });

// ---- Escape at the switch alert ----

struct way_case {
    int game_set;
    const char *alert;
};

void PrintTo(const way_case &c, std::ostream *os) {
    *os << "set " << c.game_set << " in use";
}

class HardSwitchEscape : public testing::TestWithParam<std::tuple<bool, way_case>> {};

TEST_P(HardSwitchEscape, ChangesNothing) {
    const auto &[kzp35, c] = GetParam();
    test::temp_dir dir;
    const test::hard_pc pc = installed_pc(dir.path(), kzp35, c.game_set, "-won");
    const auto before = test::snapshot(dir.path());
    const test::run_result r = test::run_on(pc, {kzp35, start_from::floppy}, "Esc");
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.waits().size(), 1u);
    expect_switch_alert(*r.waits()[0], c.alert);
    EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, HardSwitchEscape,
                         testing::Combine(testing::Bool(), testing::Values(way_case{1, to_set2},
                                                                           way_case{2, to_set1})),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) ? "Kzp35" : "Kzp") +
                                    "_Set" + std::to_string(std::get<1>(info.param).game_set) +
                                    "InUse";
                         });

// ---- which set is in use: MNAME.DAT as the file holds it ----

struct mname_case {
    const char *name;
    std::string bytes;
    const char *alert;
};

void PrintTo(const mname_case &c, std::ostream *os) {
    *os << c.name;
}

const mname_case mname_cases[] = {
    {"Training", std::string("TRAINING\0", 9), to_set2},
    {"TrainingWithoutNul", "TRAINING", to_set2},
    {"TrainingInLowerCase", std::string("training\0", 9), to_set2},
    {"TrainingThenBytesAfterTheNul", std::string("TRAINING\0XY", 11), to_set2},
    {"TrainingWithMore", "TRAININGS", to_set1},
    {"ShorterThanTraining", std::string("TRAIN\0", 6), to_set1},
    {"TrainingCutShort", "TRAININ", to_set1},
    {"Empty", "", to_set1},
    {"OtherName", std::string("SPECOPS\0", 8), to_set1},
};

class HardSwitchSetInUse : public testing::TestWithParam<mname_case> {};

TEST_P(HardSwitchSetInUse, DecidesTheWay) {
    test::temp_dir dir;
    const test::hard_pc pc = installed_pc(dir.path(), false, 2, "");
    test::write_file(pc.game + "/MNAME.DAT", GetParam().bytes);
    const test::run_result r = test::run_on(pc, {false, start_from::floppy}, "Esc");
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.waits().size(), 1u);
    EXPECT_TRUE(r.waits()[0]->contains(GetParam().alert)) << r.waits()[0]->text();
}

INSTANTIATE_TEST_SUITE_P(Kzp, HardSwitchSetInUse, testing::ValuesIn(mname_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- started from the game directory, where the install put "KZP.EXE" ----

TEST(HardSwitchFromTheGameDirectory, TheKzpBuildSwitches) {
    test::temp_dir dir;
    const test::hard_pc pc = test::make_hard_pc(dir.path(), false);
    ASSERT_EQ(test::run_on(pc, {false, start_from::floppy}, "Enter Enter").status, 0);
    const test::run_result r =
        test::run(test::kzp_binary(),
                  {"--fixed", "C:" + pc.c, "--cd", "C:\\BELKORA\\Q37", "--keys", "Enter Enter"});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.waits().size(), 2u) << r.last().text();
    expect_switch_alert(*r.waits()[0], to_set1);
    EXPECT_EQ(test::check_layout(pc, {1, "", "", ""}, pc.install + "/UPDATE"), "");
}

TEST(HardSwitchFromTheGameDirectory, TheKzp35BuildFindsNoKzp35Exe) {
    test::temp_dir dir;
    const test::hard_pc pc = test::make_hard_pc(dir.path(), true);
    ASSERT_EQ(test::run_on(pc, {true, start_from::floppy}, "Enter Enter").status, 0);
    const auto before = test::snapshot(dir.path());
    const test::run_result r =
        test::run(test::kzp35_binary(),
                  {"--fixed", "C:" + pc.c, "--cd", "C:\\BELKORA\\Q37", "--keys", "Enter Esc"});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto waits = r.waits();
    ASSERT_EQ(waits.size(), 2u) << r.last().text();
    EXPECT_TRUE(waits[0]->contains("The scenario installation program KZP35.EXE was not"));
    EXPECT_TRUE(waits[0]->contains("found on the current directory.  The KZP35.EXE progrm"));
    EXPECT_TRUE(waits[0]->contains("Esc-Exit to DOS"));
    EXPECT_EQ(waits[1]->rows, waits[0]->rows); // Enter does nothing
    EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
}

// ---- disk errors and failed passes on the way ----

struct switch_error_case {
    const char *name;
    std::vector<std::string> more; // options that make the error
    const char *keys;
    std::vector<std::string> waits; // a text each wait shows, in order
    // Null when it finished; else the heading of the pass the fault stopped, as the screen
    // shows it where the fault falls, or empty when a put-back or a refusal ends the run.
    const char *stopped_in;
    // After a stop: the files of the game directory from set 1, the rest from set 2; and
    // whether SS2 has taken the game directory's top scores.
    std::vector<std::string> game_from_set1;
    bool top_saved;
    // The top scores of set 2 in the game directory and in SS2 before the run.
    const char *game_top = "-won";
    const char *ss2_top = "-saved";
    // The game directory holds set 2 again, but for the files of game_from_set1, which the
    // put-back could not write and are not there.
    bool put_back = false;
};

void PrintTo(const switch_error_case &c, std::ostream *os) {
    *os << c.name;
}

const char read_fault_top[] = "read-fault:read:C:\\BELKORA\\Q37\\TOP.DAT";
const char write_fault_s3[] = "write-fault:write:C:\\BELKORA\\Q37\\S3.SSS";

const switch_error_case switch_error_cases[] = {
    // The switch reads before it asks: the disk error comes before the switch alert.
    {"ReadFaultOnTheTopScoresRetried",
     {"--fault", read_fault_top},
     "Enter Enter Enter",
     {"Read error", to_set1, finished},
     nullptr,
     {},
     true},
    {"ReadFaultOnTheTopScoresGivenUp",
     {"--fault", read_fault_top},
     "Esc Enter",
     {"Read error", stopped},
     "Copying Top Scores to memory",
     {},
     false},
    {"WriteFaultIntoTheGameDirectoryRetried",
     {"--fault", write_fault_s3},
     "Enter Enter Enter",
     {to_set1, "Write error", finished},
     nullptr,
     {},
     true},
    // The write into the game directory stores no copy type: its heading keeps set 1's. Given
    // up, set 2 goes back in place of what was replaced; the error stays, and the file that met
    // it was written in place, cut by its create, so the put-back meets it again: given up
    // once more, the game would lack that file, so the PC rolls the run back, and every file
    // is as before the run, SS2's top scores too.
    {"WriteFaultIntoTheGameDirectoryGivenUp",
     {"--fault", std::string(write_fault_s3) + ":always"},
     "Enter Esc Esc Enter",
     {to_set1, "Write error", "Write error", rolled_back},
     "",
     {},
     false},
    // The same error once: the put-back goes through and the game directory holds set 2 whole.
    {"WriteFaultIntoTheGameDirectoryGivenUpOnce",
     {"--fault", write_fault_s3},
     "Enter Esc Enter",
     {to_set1, "Write error", "directory holds the scenario files it held"},
     "",
     {},
     true,
     "-won",
     "-saved",
     true},
    // No room at all, even on a disk of one-byte clusters: the switch knows it before the
    // first write and changes nothing.
    {"FullDiskInTheGameDirectory",
     {"--free", "C:1=0", "--cluster", "C:1=1"},
     "Enter Enter",
     {to_set1, "There is not enough room on your hard disk."},
     "",
     {},
     false},
};

class HardSwitchError : public testing::TestWithParam<std::tuple<bool, switch_error_case>> {};

TEST_P(HardSwitchError, RetryGoesOnAndEscapeStopsWhereItWas) {
    const auto &[kzp35, c] = GetParam();
    test::temp_dir dir;
    const test::hard_pc pc = installed_pc(dir.path(), kzp35, 2, c.game_top, c.ss2_top);
    const auto before = test::snapshot(dir.path());
    const bool stopped_in_pass = c.stopped_in != nullptr && *c.stopped_in != '\0';
    test::temp_dir probe;
    const test::run_result r =
        stopped_in_pass
            ? test::run_on_dumping_at(
                  pc, installed_pc(probe.path(), kzp35, 2, c.game_top, c.ss2_top),
                  {kzp35, start_from::floppy}, c.keys, c.more, test::fault_access(c.more.back()))
            : test::run_on(pc, {kzp35, start_from::floppy}, c.keys, c.more);
    EXPECT_EQ(r.status, 0) << r.err;
    const auto waits = r.waits();
    ASSERT_EQ(waits.size(), c.waits.size()) << r.last().text();
    for (std::size_t i = 0; i < waits.size(); ++i)
        EXPECT_TRUE(waits[i]->contains(c.waits[i])) << "wait " << i << ":\n" << waits[i]->text();
    for (const test::dump *w : waits)
        if (w->contains("Disk Error")) {
            EXPECT_TRUE(w->contains("Esc-Abort scenario switch"));
        }
    if (c.stopped_in == nullptr) {
        EXPECT_EQ(test::check_layout(pc, {1, "", "", c.game_top}, pc.install + "/UPDATE"), "");
        return;
    }
    EXPECT_TRUE(r.last().leaving);
    if (stopped_in_pass) {
        EXPECT_TRUE(r.at_access().contains(c.stopped_in)) << r.at_access().text();
    }
    if (!c.top_saved) {
        EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
        return;
    }
    EXPECT_EQ(test::check_set(pc.game + "/SS1", 1, test::set_names()), "");
    EXPECT_EQ(test::check_set(pc.game + "/SS2", 2, test::set_names(), c.game_top), "");
    const auto &names = test::set_names();
    if (c.put_back) {
        std::vector<std::string> back;
        for (const std::string &name : names)
            if (std::find(c.game_from_set1.begin(), c.game_from_set1.end(), name) ==
                c.game_from_set1.end())
                back.push_back(name);
        EXPECT_EQ(test::check_set(pc.game, 2, back, c.game_top), "");
        for (const std::string &name : c.game_from_set1)
            EXPECT_FALSE(test::exists(pc.game + "/" + name));
        return;
    }
    const std::size_t written = c.game_from_set1.size();
    EXPECT_EQ(test::check_set(pc.game, 1, c.game_from_set1), "");
    // The file being written when it stopped is not checked; the ones after it are set 2's.
    EXPECT_EQ(test::check_set(pc.game, 2,
                              std::vector<std::string>(names.begin() + written + 1, names.end())),
              "");
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, HardSwitchError,
                         testing::Combine(testing::Bool(), testing::ValuesIn(switch_error_cases)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) ? "Kzp35_" : "Kzp_") +
                                    std::get<1>(info.param).name;
                         });

// ---- each pass: its heading, its file and its directory ----

// A fault given up on the first file of a pass ends the switch there, with the alert that says
// the game directory holds what it held; the screen where the fault falls shows that pass's
// heading and its file. In the game directory a file that fails was written in place, so the
// put-back writes it again, read from the set in use's directory; a fault on that read ends the
// put-back too, the PC rolls the run back, and the alert says every disk is as before the run;
// the screen where that fault falls shows the put-back's heading. The marks (TOP.DAT, MNAME.DAT)
// are written under a name of their own first, TOP.$$$ for TOP.DAT, so the faults fall on that
// name.
struct switch_pass_case {
    const char *name;
    int game_set;
    const char *fault;
    const char *keys;
    const char *heading;
    const char *status;
    const char *last_alert = stopped;     // a text of the alert after the disk error
    const char *put_back_fault = nullptr; // a fault that the put-back meets, if any
};

void PrintTo(const switch_pass_case &c, std::ostream *os) {
    *os << c.name;
}

const switch_pass_case switch_pass_cases[] = {
    {"Set2InUseStep2", 2, "read-fault:read:C:\\BELKORA\\Q37\\TOP.DAT", "Esc Enter",
     "Copying Top Scores to memory", "Reading TOP.DAT"},
    {"Set2InUseStep5_2", 2, "write-fault:write:C:\\BELKORA\\Q37\\SS2\\TOP.$$$", "Enter Esc Enter",
     "Copying Scenario 2 to disk", "Writing TOP.DAT"},
    {"Set2InUseStep5_3", 2, "read-fault:read:C:\\BELKORA\\Q37\\SS1\\TOP.DAT", "Enter Esc Enter",
     "Copying Scenario 1 to memory", "Reading TOP.DAT"},
    {"Set2InUseStep6", 2, "write-fault:write:C:\\BELKORA\\Q37\\S1.SSS", "Enter Esc Esc Enter",
     "Copying Scenario 2 to memory", "Reading S0.SSS", rolled_back,
     "read-fault:read:C:\\BELKORA\\Q37\\SS2\\S0.SSS"},
    {"Set1InUseStep2", 1, "read-fault:read:C:\\BELKORA\\Q37\\MNAME.DAT", "Esc Enter",
     "Copying Top Scores to memory", "Reading MNAME.DAT"},
    {"Set1InUseStep4_2", 1, "write-fault:write:C:\\BELKORA\\Q37\\SS1\\TOP.$$$", "Enter Esc Enter",
     "Copying Scenario 1 to disk", "Writing TOP.DAT"},
    {"Set1InUseStep4_3", 1, "read-fault:read:C:\\BELKORA\\Q37\\SS2\\TOP.DAT", "Enter Esc Enter",
     "Copying Scenario 2 to memory", "Reading TOP.DAT"},
    {"Set1InUseStep6", 1, "write-fault:write:C:\\BELKORA\\Q37\\S1.SSS", "Enter Esc Esc Enter",
     "Copying Scenario 1 to memory", "Reading S0.SSS", rolled_back,
     "read-fault:read:C:\\BELKORA\\Q37\\SS1\\S0.SSS"},
};

class HardSwitchPass : public testing::TestWithParam<std::tuple<bool, switch_pass_case>> {};

TEST_P(HardSwitchPass, ShowsItsHeadingAndWorksOnItsDirectory) {
    const auto &[kzp35, c] = GetParam();
    test::temp_dir dir;
    const test::hard_pc pc = installed_pc(dir.path(), kzp35, c.game_set, "-won");
    std::vector<std::string> faults = {"--fault", c.fault};
    if (c.put_back_fault != nullptr) faults.insert(faults.end(), {"--fault", c.put_back_fault});
    // The screen where the last fault falls: the pass it stops.
    test::temp_dir probe;
    const test::run_result r = test::run_on_dumping_at(
        pc, installed_pc(probe.path(), kzp35, c.game_set, "-won"), {kzp35, start_from::floppy},
        c.keys, faults, test::fault_access(faults.back()));
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<const test::dump *> waits = r.waits();
    ASSERT_FALSE(waits.empty());
    // The alert after the disk error, which says how the switch ended.
    EXPECT_TRUE(waits.back()->contains(c.last_alert)) << waits.back()->text();
    waits.pop_back();
    ASSERT_FALSE(waits.empty());
    EXPECT_TRUE(waits.back()->contains("Disk Error")) << waits.back()->text();
    EXPECT_TRUE(r.at_access().contains(c.heading)) << r.at_access().text();
    EXPECT_TRUE(r.at_access().contains(c.status)) << r.at_access().text();
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, HardSwitchPass,
                         testing::Combine(testing::Bool(), testing::ValuesIn(switch_pass_cases)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) ? "Kzp35_" : "Kzp_") +
                                    std::get<1>(info.param).name;
                         });

// A set directory that lacks a file stops the switch before anything is written: the other
// set is read before the top scores are kept.
TEST(HardSwitchMissingFile, StopsBeforeAnythingIsWritten) {
    test::temp_dir dir;
    test::temp_dir probe;
    const test::hard_pc pc = installed_pc(dir.path(), false, 2, "-won");
    const test::hard_pc probe_pc = installed_pc(probe.path(), false, 2, "-won");
    for (const test::hard_pc *p : {&pc, &probe_pc}) std::remove((p->game + "/SS1/S5.SSS").c_str());
    const auto game_before = test::snapshot(pc.game);
    // The screen where the missing file is looked for: the pass that then stops.
    const test::run_result r =
        test::run_on_dumping_at(pc, probe_pc, {false, start_from::floppy}, "Enter Esc Enter", {},
                                "open C:\\BELKORA\\Q37\\SS1\\S5.SSS");
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.waits().size(), 3u) << r.last().text();
    EXPECT_TRUE(r.waits()[1]->contains("No files to copy."));
    EXPECT_TRUE(r.waits()[2]->contains(stopped)) << r.waits()[2]->text();
    EXPECT_TRUE(r.at_access().contains("Copying Scenario 1 to memory")) << r.at_access().text();
    EXPECT_EQ(test::tree_changes(game_before, test::snapshot(pc.game)), "");
}

} // namespace
