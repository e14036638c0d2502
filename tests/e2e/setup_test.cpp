// The set-up run headless: the three refusals, the memory check at its boundary, and where the
// drive scan finds the game.
#include "tests/support/files.h"
#include "tests/support/game.h"
#include "tests/support/hard_runs.h"
#include "tests/support/run.h"
#include "tests/support/test_pc.h"
#include "tests/support/tree.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <ostream>

namespace {

// ---- refusals: an alert with one choice, then exit status 0 and nothing changed ----

enum class pc_kind {
    kzp_pc_from_c_root, // the KZP build's PC, started from C:\ (no program file there)
    kzp_pc_on_kzp35,    // the KZP build's installation disk, run by the KZP35 build
    no_game_from_c,     // no PS.EXE on C:, started from C:\KZP
    game_from_floppy,   // the usual first run, from the installation disk
};

struct refusal_case {
    const char *name;
    bool kzp35;
    pc_kind kind;
    std::vector<std::string> more;
    const char *keys; // the key that does nothing, then the one that closes the alert
    std::vector<std::string> lines;
    const char *choice; // the only choice shown
};

void PrintTo(const refusal_case &c, std::ostream *os) {
    *os << c.name;
}

// Free memory at start-up that leaves exactly 420,000 bytes in the largest block once the box
// buffer (512 paragraphs and its header) is taken.
constexpr int exactly_needed = 420000 + 513 * 16;

const std::vector<std::string> memory_lines = {
    "There is not enough memory available in your computer to",
    "install or switch the scenario files.  The Q37 program ",
    "requires a minimum of 512K.  You should try removing any",
    "memory resident programs that take up large amounts of memory.",
};

const refusal_case refusal_cases[] = {
    {"ProgramFileMissing",
     false,
     pc_kind::kzp_pc_from_c_root,
     {},
     "Enter Esc",
     {"The scenario installation program KZP.EXE was not",
      "found on the current directory.  The KZP.EXE progrm",
      "and its associated files must be on the current",
      "directory when you run the scenario installation."},
     "Esc-Exit to DOS"},
    {"Kzp35FindsOnlyKzpExe",
     true,
     pc_kind::kzp_pc_on_kzp35,
     {},
     "Enter Esc",
     {"The scenario installation program KZP35.EXE was not",
      "found on the current directory.  The KZP35.EXE progrm"},
     "Esc-Exit to DOS"},
    {"HardDiskSourceFloppyDestination",
     false,
     pc_kind::no_game_from_c,
     {},
     "Esc Enter",
     {"The Q37 program files were not found on your hard disk.",
      "Before you install the new scenario files, you must install",
      "Q37 on your hard disk.  This program cannot transfer the",
      "new mission scenario files from a hard disk to floppy disk."},
     "◄─┘Exit to DOS"},
    {"HardDiskSourceFloppyDestinationKzp35",
     true,
     pc_kind::no_game_from_c,
     {},
     "Esc Enter",
     {"The Q37 program files were not found on your hard disk."},
     "◄─┘Exit to DOS"},
    // One paragraph short of 420,000 bytes: the check refuses.
    {"MemoryOneParagraphShort",
     false,
     pc_kind::game_from_floppy,
     {"--memory", std::to_string(exactly_needed - 16)},
     "Esc Enter",
     memory_lines,
     "◄─┘Exit to DOS"},
    // Exactly 420,000 bytes pass the check, but the third block does not fit once DOS has
    // taken a header paragraph for each: the same alert, and no buffer is used.
    {"MemoryExactlyTheCheckedSize",
     false,
     pc_kind::game_from_floppy,
     {"--memory", std::to_string(exactly_needed)},
     "Esc Enter",
     memory_lines,
     "◄─┘Exit to DOS"},
    {"MemoryExactlyTheCheckedSizeKzp35",
     true,
     pc_kind::game_from_floppy,
     {"--memory", std::to_string(exactly_needed)},
     "Esc Enter",
     memory_lines,
     "◄─┘Exit to DOS"},
};

std::vector<std::string> options_for(const test::hard_pc &pc, pc_kind kind) {
    switch (kind) {
    case pc_kind::kzp_pc_from_c_root: return {"--fixed", "C:" + pc.c, "--cd", "C:\\"};
    case pc_kind::no_game_from_c: return {"--fixed", "C:" + pc.c, "--cd", "C:\\KZP"};
    case pc_kind::kzp_pc_on_kzp35:
    case pc_kind::game_from_floppy: break;
    }
    return test::hard_options(pc, test::start_from::floppy);
}

class Refusal : public testing::TestWithParam<refusal_case> {};

TEST_P(Refusal, ShowsItsAlertWithOneChoiceAndExitsWithZero) {
    const refusal_case &c = GetParam();
    test::temp_dir dir;
    const test::hard_pc pc =
        test::make_hard_pc(dir.path(), c.kind == pc_kind::kzp_pc_on_kzp35 ? false : c.kzp35);
    if (c.kind == pc_kind::no_game_from_c) std::remove((pc.game + "/PS.EXE").c_str());
    const auto before = test::snapshot(dir.path());
    std::vector<std::string> options = options_for(pc, c.kind);
    options.insert(options.end(), c.more.begin(), c.more.end());
    options.insert(options.end(), {"--keys", c.keys});
    const test::run_result r = test::run(test::binary_for(c.kzp35), options);
    EXPECT_EQ(r.status, 0) << r.err;
    const auto waits = r.waits();
    ASSERT_EQ(waits.size(), 2u) << r.last().text();
    for (const std::string &line : c.lines)
        EXPECT_TRUE(waits[0]->contains(line)) << line << "\n" << waits[0]->text();
    EXPECT_TRUE(waits[0]->contains(c.choice));
    EXPECT_EQ(waits[0]->contains("Esc-") + waits[0]->contains("◄─┘"), 1) << "one choice only";
    // The first key did nothing: the same alert waited again, and the second closed it.
    EXPECT_EQ(waits[1]->rows, waits[0]->rows);
    EXPECT_TRUE(r.last().leaving);
    EXPECT_EQ(r.last().rows, test::padded({}));
    EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
}

INSTANTIATE_TEST_SUITE_P(SetUp, Refusal, testing::ValuesIn(refusal_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Three paragraphs more than the checked size give each buffer its header: the install runs.
TEST(MemoryCheck, ThreeParagraphsMoreThanTheCheckedSizeIsEnough) {
    test::temp_dir dir;
    const test::hard_pc pc = test::make_hard_pc(dir.path(), false);
    const test::run_result r = test::run_on(pc, {false, test::start_from::floppy}, "Enter Enter",
                                            {"--memory", std::to_string(exactly_needed + 3 * 16)});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.waits().size(), 2u) << r.last().text();
    EXPECT_TRUE(r.waits()[1]->contains("We are finished installing"));
    EXPECT_EQ(test::check_layout(pc, {2, "", "", ""}, pc.install + "/UPDATE"), "");
}

// ---- the drive scan: which game directory, or the floppies ----

struct scan_case {
    const char *name;
    std::vector<bool> game_on; // for C:, D:, ...: whether the fixed disk holds the game
    int installed_on;          // the fixed disk (0 = C:) that receives the install, or -1: floppies
};

void PrintTo(const scan_case &c, std::ostream *os) {
    *os << c.name;
}

const scan_case scan_cases[] = {
    {"GameOnCAndDUsesC", {true, true}, 0},
    {"GameOnlyOnD", {false, true}, 1},
    {"GameOnNoFixedDisk", {false}, -1},
    {"NoFixedDisk", {}, -1},
};

class DriveScan : public testing::TestWithParam<scan_case> {};

TEST_P(DriveScan, TakesTheFirstGameDirectoryElseTheFloppyDrive) {
    const scan_case &c = GetParam();
    test::temp_dir dir;
    std::vector<test::hard_pc> disks;
    std::vector<std::string> options = {"--floppy",
                                        "A:" + test::make_hard_pc(dir / "a", false).install};
    for (std::size_t i = 0; i < c.game_on.size(); ++i) {
        disks.push_back(test::make_hard_pc(dir / ("disk" + std::to_string(i)), false));
        if (!c.game_on[i]) std::remove((disks.back().game + "/PS.EXE").c_str());
        options.insert(options.end(), {"--fixed", std::string(1, static_cast<char>('C' + i)) + ":" +
                                                      disks.back().c});
    }
    std::vector<std::map<std::string, std::string>> before;
    for (const test::hard_pc &d : disks) before.push_back(test::snapshot(d.c));
    options.insert(options.end(), {"--keys", c.installed_on < 0 ? "Esc" : "Enter Enter"});
    const test::run_result r = test::run(test::kzp_binary(), options);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.waits().empty());
    if (c.installed_on < 0) {
        EXPECT_TRUE(
            r.waits()[0]->contains("onto your game disks.  Your original top scores and scenario"))
            << r.waits()[0]->text();
    }
    for (std::size_t i = 0; i < disks.size(); ++i) {
        SCOPED_TRACE("fixed disk " + std::to_string(i));
        if (static_cast<int>(i) == c.installed_on) {
            EXPECT_EQ(test::check_layout(disks[i], {2, "", "", ""}, disks[i].install + "/UPDATE"),
                      "");
        } else {
            EXPECT_EQ(test::tree_changes(before[i], test::snapshot(disks[i].c)), "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SetUp, DriveScan, testing::ValuesIn(scan_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- the operation the disks call for ----

struct choice_case {
    const char *name;
    bool game_on_c;
    bool install_disk_ss1_top; // \SS1\TOP.DAT on the installation disk
    bool game_ss1_top;         // SS1\TOP.DAT in the game directory, and nothing else there
    const char *first_alert;
};

void PrintTo(const choice_case &c, std::ostream *os) {
    *os << c.name;
}

const choice_case choice_cases[] = {
    {"FloppyGameFirstRunInstalls", false, false, false,
     "onto your game disks.  Your original top scores"},
    {"FloppyGameWithSet1SavedSwitches", false, true, false,
     "You are about to switch the mission scenarios on your Q37"},
    // With the game on a hard disk only the game directory's SS1\TOP.DAT counts.
    {"HardGameIgnoresTheInstallationDisksSS1", true, true, false,
     "onto your \\BELKORA\\Q37 directory."},
    {"HardGameWithSS1TopDatAloneSwitches", true, false, true,
     "You are about to switch to mission scenario #2."},
};

class Choice : public testing::TestWithParam<choice_case> {};

TEST_P(Choice, RunsTheOperationTheMarkersCallFor) {
    const choice_case &c = GetParam();
    test::temp_dir dir;
    const test::hard_pc pc = test::make_hard_pc(dir.path(), false);
    if (!c.game_on_c) std::remove((pc.game + "/PS.EXE").c_str());
    if (c.install_disk_ss1_top)
        test::write_file(pc.install + "/SS1/TOP.DAT", test::set_file(1, "TOP.DAT"));
    if (c.game_ss1_top) test::write_file(pc.game + "/SS1/TOP.DAT", test::set_file(1, "TOP.DAT"));
    const auto before = test::snapshot(dir.path());
    const test::run_result r = test::run_on(pc, {false, test::start_from::floppy}, "Esc");
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.waits().size(), 1u) << r.last().text();
    EXPECT_TRUE(r.waits()[0]->contains(c.first_alert)) << r.waits()[0]->text();
    EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
}

INSTANTIATE_TEST_SUITE_P(SetUp, Choice, testing::ValuesIn(choice_cases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
