// The floppy switch run headless in both builds: the prompts and their order, which set it
// takes for the one in use, the top scores each set carries, and what a switch cancelled or
// failed half-way leaves for the next run.
#include "tests/support/files.h"
#include "tests/support/floppy_runs.h"
#include "tests/support/game.h"
#include "tests/support/tree.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using test::give_game;
using test::give_install;
using test::updates;

class FloppySwitch : public ::testing::TestWithParam<bool> {
  protected:
    bool kzp35() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Builds, FloppySwitch, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &p) {
                             return p.param ? "Kzp35" : "Kzp";
                         });

TEST_P(FloppySwitch, AsksForEachDiskInOrder) {
    test::temp_dir dir;
    const test::floppy_pc pc = test::make_installed_floppy_pc(dir.path(), kzp35());
    const std::string go = " [Cancel the install! / Go ahead with install]";
    const std::string first = kzp35() ? "disk #1" : "disk #2";
    std::vector<std::string> steps = {
        "start switch [Cancel the switch! / Go ahead with switch]",
        first + go,
        "install disk" + go,
        "to set 1" + go,
        first + go,
    };
    // KZP35: groups 2 and 3 lie on Game Disk #2, asked for once.
    if (kzp35()) {
        steps.push_back("disk #2" + go);
    } else {
        steps.push_back("disk #3" + go);
        steps.push_back("disk #4" + go);
    }
    steps.push_back("finished switch [ / Return to DOS]");
    EXPECT_EQ(test::run_floppy(pc, test::switch_keys(pc)).steps, steps);
    EXPECT_EQ(test::check_disks(pc, 1, "", updates::added), "");
    EXPECT_EQ(test::check_install_disk(pc, true), "");
}

// A game disk left without its marker (S0.SSS, whose write in place a failed run cut, or W0.WLD,
// which no run writes) is known by any other file of its groups: the switch takes it without
// asking again, and puts the marker's file back where it is one of the set's.
TEST_P(FloppySwitch, AGameDiskWithoutItsMarkerIsKnownByItsOtherFiles) {
    for (const char *marker : {"S0.SSS", "W0.WLD"}) {
        SCOPED_TRACE(marker);
        const int group = marker[0] == 'S' ? 2 : 3;
        // KZP35 has group 3 on group 2's disk, and never looks for W0.WLD.
        if (kzp35() && group == 3) continue;
        test::temp_dir dir;
        const test::floppy_pc pc = test::make_installed_floppy_pc(dir.path(), kzp35());
        const std::string path = test::disk_of_group(pc, group) + "/" + marker;
        ASSERT_TRUE(test::exists(path));
        const std::string bytes = test::read_file(path);
        std::filesystem::remove(path);
        EXPECT_EQ(test::run_floppy(pc, test::switch_keys(pc)).names, test::switch_names(pc, 1));
        // W0.WLD belongs to no set: it stays missing, and the rest is as a switch leaves it.
        if (group == 3) {
            EXPECT_FALSE(test::exists(path));
            test::write_file(path, bytes);
        }
        EXPECT_EQ(test::check_disks(pc, 1, "", updates::added), "");
        EXPECT_EQ(test::check_install_disk(pc, true), "");
    }
}

// An installation disk without \UPDATE: the switch to set 2 goes through, a game disk that
// lacks an update file keeps lacking it, and the last alert names it and says why.
TEST_P(FloppySwitch, WithoutUpdateADiskLackingAnUpdateFileIsNamedAtTheEnd) {
    test::temp_dir dir;
    const test::floppy_pc pc = test::make_installed_floppy_pc(dir.path(), kzp35());
    ASSERT_EQ(test::run_floppy(pc, test::switch_keys(pc)).names, test::switch_names(pc, 1));
    const std::string lacking = test::disk_of_group(pc, 2) + "/TRRPCK4.GI";
    std::filesystem::remove(lacking);
    std::filesystem::remove_all(pc.install + "/UPDATE");
    const test::floppy_run r = test::run_floppy(pc, test::switch_keys(pc));
    EXPECT_EQ(r.names, test::switch_names(pc, 2));
    const test::dump &last = *r.result.waits().back();
    const std::string disk = kzp35() ? "Game Disk #2" : "Game Disk #3";
    EXPECT_TRUE(last.contains("We are finished switching")) << last.text();
    EXPECT_TRUE(last.contains("TRRPCK4.GI is still missing on your Q37 " + disk + ","))
        << last.text();
    EXPECT_TRUE(last.contains("as the installation disk has no \\UPDATE to take it from."));
    EXPECT_FALSE(test::exists(lacking));
    EXPECT_EQ(test::check_set(test::disk_of_group(pc, 2), 2, test::group_names(2)), "");
}

TEST_P(FloppySwitch, OneDiskHoldingEverythingNeedsNoPrompt) {
    test::temp_dir dir;
    const test::floppy_pc pc = test::make_installed_floppy_pc(dir.path(), kzp35());
    for (const std::string &game : pc.games)
        std::filesystem::copy(game, pc.install, std::filesystem::copy_options::recursive);
    const test::floppy_run run = test::run_floppy(pc, "Enter Enter Enter");
    EXPECT_EQ(run.names, (std::vector<std::string>{"start switch", "to set 1", "finished switch"}));
    EXPECT_EQ(test::check_set(pc.install, 1, test::set_names()), "");
}

// From the install on, each run switches, and the top scores gained with a set come back
// with it after a switch away.
TEST_P(FloppySwitch, TopScoresOfEachSetComeBackWithIt) {
    test::temp_dir dir;
    const test::floppy_pc pc = test::make_floppy_pc(dir.path(), kzp35());
    EXPECT_EQ(test::run_floppy(pc, test::install_keys(pc)).names, test::install_names(pc));

    test::play(pc, 2, " won");
    EXPECT_EQ(test::run_floppy(pc, test::switch_keys(pc)).names, test::switch_names(pc, 1));
    EXPECT_EQ(test::check_disks(pc, 1, "", updates::added), "");
    EXPECT_EQ(test::check_install_disk(pc, true, "", " won"), "");

    test::play(pc, 1, " trained");
    EXPECT_EQ(test::run_floppy(pc, test::switch_keys(pc)).names, test::switch_names(pc, 2));
    EXPECT_EQ(test::check_disks(pc, 2, " won", updates::added), "");
    EXPECT_EQ(test::check_install_disk(pc, true, " trained", " won"), "");

    EXPECT_EQ(test::run_floppy(pc, test::switch_keys(pc)).names, test::switch_names(pc, 1));
    EXPECT_EQ(test::check_disks(pc, 1, " trained", updates::added), "");
    EXPECT_EQ(test::check_install_disk(pc, true, " trained", " won"), "");
}

// Escape at each prompt of a switch from set 2 (with new top scores) to set 1, and the run
// after it, which finds the set of group 1's disk in use and puts one set on every group. Once
// a game disk is written, the Escape ends on an alert that names the disks written.
TEST_P(FloppySwitch, EscapeAtAPromptAndTheRunAfterIt) {
    struct row {
        const char *name;
        std::string keys;
        int prompts;  // the waits the run shows, the last one answered with Escape
        int switched; // the groups that hold set 1 afterwards
        bool scores_saved;
    };
    const std::string to_set1 = "Enter " + give_game(0) + " " + give_install() + " Enter ";
    std::vector<row> rows = {
        {"at the opening alert", "Esc", 1, 0, false},
        {"at the first game disk", "Enter Esc", 2, 0, false},
        {"at the installation disk", "Enter " + give_game(0) + " Esc", 3, 0, false},
        {"at the switch's direction", "Enter " + give_game(0) + " " + give_install() + " Esc", 4, 0,
         false},
        {"at the game disk of group 1", to_set1 + "Esc", 5, 0, true},
        {"at the game disk of group 2", to_set1 + give_game(0) + " Esc Enter", 6, 1, true},
    };
    if (!kzp35())
        rows.push_back({"at the game disk of group 3",
                        to_set1 + give_game(0) + " " + give_game(1) + " Esc Enter", 7, 2, true});
    for (const row &c : rows) {
        SCOPED_TRACE(c.name);
        test::temp_dir dir;
        const test::floppy_pc pc = test::make_installed_floppy_pc(dir.path(), kzp35());
        test::play(pc, 2, " won");
        const auto before = test::snapshot(dir.path());
        const test::floppy_run cancelled = test::run_floppy(pc, c.keys);
        const std::vector<std::string> all = test::switch_names(pc, 1);
        std::vector<std::string> names(all.begin(), all.begin() + c.prompts);
        if (c.switched > 0) {
            names.push_back("switch left");
            const std::string disks = kzp35()           ? "Game Disk #1 still holds"
                                      : c.switched == 1 ? "Game Disk #2 still holds"
                                                        : "Game Disks #2 and #3 still hold";
            const test::dump &last = *cancelled.result.waits().back();
            EXPECT_TRUE(last.contains("The mission scenarios were not all switched.") &&
                        last.contains(disks + " files of the other scenario."))
                << last.text();
        }
        EXPECT_EQ(cancelled.names, names);
        if (!c.scores_saved) {
            EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
        } else {
            const int sets[3] = {c.switched > 0 ? 1 : 2, c.switched > 1 ? 1 : 2, 2};
            EXPECT_EQ(test::check_disks(pc, sets, c.switched > 0 ? "" : " won", updates::added),
                      "");
            EXPECT_EQ(test::check_install_disk(pc, true, "", " won"), "");
        }
        // Group 1's MNAME.DAT tells the set in use; the set the disks came from goes back on
        // every group when group 1 was switched.
        const int to = c.switched > 0 ? 2 : 1;
        EXPECT_EQ(test::run_floppy(pc, test::switch_keys(pc)).names, test::switch_names(pc, to));
        EXPECT_EQ(test::check_disks(pc, to, to == 2 ? " won" : "", updates::added), "");
        EXPECT_EQ(test::check_install_disk(pc, true, "", " won"), "");
    }
}

// The set in use is set 1 when MNAME.DAT spells TRAINING, in any case, up to its first NUL
// or its end: the game disk's TOP.DAT then goes to \SS1 and set 2 comes on; otherwise to
// \SS2, and set 1 comes on.
TEST(FloppySwitchMname, NameOnTheGameDiskDecidesTheSetInUse) {
    struct row {
        std::string mname;
        bool set1;
    };
    using namespace std::string_literals;
    const row rows[] = {
        {"TRAINING\0"s, true},
        {"training\0"s, true},
        {"TrAiNiNg\0"s, true},
        {"TRAINING"s, true},
        {"TRAINING\0XY"s, true},
        {"TRAININGS\0"s, false},
        {"TRAININGS"s, false},
        {"TRAININ\0"s, false},
        {"TRAININ"s, false},
        {"SPECOPS\0"s, false},
        {""s, false},
    };
    for (const row &c : rows) {
        SCOPED_TRACE(::testing::PrintToString(c.mname));
        test::temp_dir dir;
        const test::floppy_pc pc = test::make_floppy_pc(dir.path(), false);
        test::write_set(pc.install + "/SS1", 1, test::set_names(), " saved");
        test::write_set(pc.install + "/SS2", 2, test::set_names(), " saved");
        test::play(pc, 1, " game");
        test::write_file(pc.games[0] + "/MNAME.DAT", c.mname);
        const std::string game_top = test::set_file(1, "TOP.DAT", " game");
        EXPECT_EQ(test::run_floppy(pc, test::switch_keys(pc)).names,
                  test::switch_names(pc, c.set1 ? 2 : 1));
        // Set 2 comes with the update files, which these game disks lacked.
        EXPECT_EQ(test::check_disks(pc, c.set1 ? 2 : 1, " saved",
                                    c.set1 ? updates::added : updates::none),
                  "");
        EXPECT_EQ(test::read_file(pc.install + (c.set1 ? "/SS1/TOP.DAT" : "/SS2/TOP.DAT")),
                  game_top);
    }
}

// A switch that fails leaves both sets whole on the installation disk; the game disks hold
// the set in use again, and the next run puts the other on every group.
TEST_P(FloppySwitch, FailureLeavesBothSetsForTheNextRun) {
    struct row {
        const char *name;
        std::vector<std::string> options;
        std::string keys;
        std::vector<std::string> names;
        int next_to;           // the set the next run switches to
        bool kept_score;       // the top scores were kept before the failure
        bool put_back = false; // the game disks hold set 2 again, its scores with it
    };
    const std::string first = kzp35() ? "disk #1" : "disk #2";
    const std::string second = kzp35() ? "disk #2" : "disk #3";
    const row rows[] = {
        {"a file of set 1 missing from \\SS1",
         {},
         "Enter " + give_game(0) + " " + give_install() + " Enter Esc Enter",
         {"start switch", first, "install disk", "to set 1", "copy error: No files to copy.",
          "switch stopped"},
         1,
         false},
        // Set 2 goes back where set 1 replaced it: what is not in memory is read from \SS2
        // first, then each disk written over is asked for. The game disks hold set 2 again.
        {"write fault in group 2 given up",
         {"--fault", "write-fault:write:A:\\S3.SSS"},
         "Enter " + give_game(0) + " " + give_install() + " Enter " + give_game(0) + " " +
             give_game(1) + " Esc " + give_install() + " " + give_game(0) + " " + give_game(1) +
             " Enter",
         {"start switch", first, "install disk", "to set 1", first, second,
          "disk error: Write error", "install disk", first, second, "switch undone"},
         1,
         true,
         true},
    };
    for (const row &c : rows) {
        SCOPED_TRACE(c.name);
        test::temp_dir dir;
        const test::floppy_pc pc = test::make_installed_floppy_pc(dir.path(), kzp35());
        test::play(pc, 2, " won");
        const std::string missing = pc.install + "/SS1/W6.WLD";
        if (c.options.empty()) std::filesystem::remove(missing);
        const std::string saved_before = test::read_file(pc.install + "/SS2/TOP.DAT");
        EXPECT_EQ(test::run_floppy(pc, c.keys, c.options).names, c.names);
        // The other set is read before the scores are kept: a set that cannot be read leaves
        // them where they were.
        EXPECT_EQ(test::read_file(pc.install + "/SS2/TOP.DAT"),
                  c.kept_score ? test::set_file(2, "TOP.DAT", " won") : saved_before);
        if (c.put_back) {
            EXPECT_EQ(test::check_disks(pc, 2, " won", updates::added), "");
        }
        if (c.options.empty()) {
            EXPECT_EQ(test::check_disks(pc, 2, " won", updates::added), "");
            test::write_file(missing, test::set_file(1, "W6.WLD"));
        }
        EXPECT_EQ(test::run_floppy(pc, test::switch_keys(pc)).names,
                  test::switch_names(pc, c.next_to));
        EXPECT_EQ(test::check_disks(pc, c.next_to, c.next_to == 2 ? " won" : "", updates::added),
                  "");
        EXPECT_EQ(test::check_install_disk(pc, true, "", " won"), "");
    }
}

} // namespace
