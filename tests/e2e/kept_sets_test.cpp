// What the installer does when the sets it keeps are not as it left them: it never writes a
// set over the only whole copy of another, nor one set's top scores over another's.
#include "tests/support/files.h"
#include "tests/support/floppy_runs.h"
#include "tests/support/game.h"
#include "tests/support/hard_runs.h"
#include "tests/support/tree.h"

#include <gtest/gtest.h>

namespace {

using test::start_from;

class KeptSets : public testing::TestWithParam<bool> {
  protected:
    bool kzp35() const { return GetParam(); }
};

// The state a finished hard-disk install leaves: set 2 in the game directory, set 1 in SS1.
test::hard_pc installed_hard_pc(const std::string &root, bool kzp35) {
    test::hard_pc pc = test::make_hard_pc(root, kzp35);
    test::write_set(pc.game, 2, test::set_names());
    test::write_set(pc.game + "/SS1", 1, test::set_names(), " saved");
    test::write_set(pc.game + "/SS2", 2, test::set_names(), " saved");
    return pc;
}

// An install saves what the game holds as set 1. When the game holds the other set (the mark
// of an earlier install was lost), saving it would overwrite the copy of set 1 kept before.
TEST_P(KeptSets, AnInstallOverAGameHoldingTheNewSetChangesNothing) {
    {
        SCOPED_TRACE("floppies");
        test::temp_dir dir;
        test::floppy_pc pc = test::make_installed_floppy_pc(dir.path(), kzp35());
        std::remove((pc.install + "/SS1/TOP.DAT").c_str());
        const auto before = test::snapshot(dir.path());
        const test::floppy_run run = test::run_floppy(pc, "Enter " + test::give_game(0) + " Enter");
        ASSERT_FALSE(run.result.waits().empty());
        EXPECT_TRUE(run.result.waits().back()->contains("does not hold the original mission"))
            << run.result.waits().back()->text();
        EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
    }
    {
        SCOPED_TRACE("hard disk");
        test::temp_dir dir;
        const test::hard_pc pc = installed_hard_pc(dir.path(), kzp35());
        std::remove((pc.game + "/SS1/TOP.DAT").c_str());
        const auto before = test::snapshot(dir.path());
        const test::run_result r = test::run_on(pc, {kzp35(), start_from::hard}, "Enter Enter");
        EXPECT_EQ(r.status, 0) << r.err;
        ASSERT_FALSE(r.waits().empty());
        EXPECT_TRUE(r.waits().back()->contains("does not hold the original mission"))
            << r.waits().back()->text();
        EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
    }
}

// A switch writes the other set over the game's copy of the set in use; its kept copy must
// then be whole, or that set would be lost.
TEST_P(KeptSets, ASwitchWhoseKeptCopyLacksAFileChangesNothing) {
    {
        SCOPED_TRACE("floppies");
        test::temp_dir dir;
        const test::floppy_pc pc = test::make_installed_floppy_pc(dir.path(), kzp35());
        std::remove((pc.install + "/SS2/S3.SSS").c_str());
        const auto before = test::snapshot(dir.path());
        const test::floppy_run run = test::run_floppy(
            pc, "Enter " + test::give_game(0) + " " + test::give_install() + " Enter Enter");
        ASSERT_FALSE(run.result.waits().empty());
        EXPECT_TRUE(run.result.waits().back()->contains("are not all there"))
            << run.result.waits().back()->text();
        EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
    }
    {
        SCOPED_TRACE("hard disk");
        test::temp_dir dir;
        const test::hard_pc pc = installed_hard_pc(dir.path(), kzp35());
        std::remove((pc.game + "/SS2/W4.WLD").c_str());
        const auto before = test::snapshot(dir.path());
        const test::run_result r = test::run_on(pc, {kzp35(), start_from::hard}, "Enter Enter");
        ASSERT_FALSE(r.waits().empty());
        EXPECT_TRUE(r.waits().back()->contains("are not all there")) << r.waits().back()->text();
        EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
    }
}

// A switch that stopped between the other set's TOP.DAT and its MNAME.DAT leaves that TOP.DAT
// beside the MNAME.DAT of the set in use. The next switch must not keep those scores as the
// set in use's: they are the other set's, and its own stay where they were kept.
TEST_P(KeptSets, TopScoresOfTheOtherSetAreNotKeptAsTheSetInUse) {
    test::temp_dir dir;
    const test::hard_pc pc = installed_hard_pc(dir.path(), kzp35());
    // Set 2 played and kept, then a switch to set 1 stopped after writing set 1's TOP.DAT.
    test::write_file(pc.game + "/SS2/TOP.DAT", test::set_file(2, "TOP.DAT", " played"));
    test::write_file(pc.game + "/TOP.DAT", test::set_file(1, "TOP.DAT", " saved"));
    const test::run_result r = test::run_on(pc, {kzp35(), start_from::hard}, "Enter Enter");
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.waits().size(), 2u) << r.last().text();
    EXPECT_TRUE(r.waits()[1]->contains("We are finished switching"));
    EXPECT_EQ(test::read_file(pc.game + "/SS2/TOP.DAT"), test::set_file(2, "TOP.DAT", " played"));
    EXPECT_EQ(test::check_set(pc.game, 1, test::set_names(), " saved"), "");
}

// A kept TOP.DAT that cannot be written (read-only here) makes the run take the set for not
// saved; saving set 1 again then stops at that TOP.DAT before anything of the kept set is
// replaced, and the game disks get set 1 back.
TEST_P(KeptSets, AReadOnlyKeptTopScoresFileStopsTheSaveBeforeTheKeptSet) {
    test::temp_dir dir;
    const test::floppy_pc pc = test::make_floppy_pc(dir.path(), kzp35());
    test::write_set(pc.install + "/SS1", 1, test::set_names(), " kept");
    test::set_mode(pc.install + "/SS1/TOP.DAT", 0444);
    const auto kept = test::snapshot(pc.install + "/SS1");
    std::string keys = "Enter";
    for (std::size_t i = 0; i < pc.games.size(); ++i)
        keys += " " + test::give_game(static_cast<int>(i));
    keys += " " + test::give_install() + " Esc";
    for (std::size_t i = 0; i < pc.games.size(); ++i)
        keys += " " + test::give_game(static_cast<int>(i));
    keys += " Enter";
    const test::floppy_run run = test::run_floppy(pc, keys);
    ASSERT_GE(run.names.size(), 2u);
    EXPECT_EQ(run.names.back(), "undone");
    EXPECT_NE(std::find(run.names.begin(), run.names.end(), "copy error: Access denied."),
              run.names.end());
    EXPECT_EQ(test::tree_changes(kept, test::snapshot(pc.install + "/SS1")), "");
    EXPECT_EQ(test::check_disks(pc, 1, "", test::updates::any), "");
}

INSTANTIATE_TEST_SUITE_P(Builds, KeptSets, testing::Bool(), [](const auto &info) {
    return std::string(info.param ? "Kzp35" : "Kzp");
});

} // namespace
