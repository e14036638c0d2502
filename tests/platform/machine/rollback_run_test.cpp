// The PC's own service that rolls the run back while the program goes on: every disk put back
// as it was, a floppy image's too, a change after it a run of its own; and a rollback the host
// refuses, which keeps the journal through the program's end and ends it with status 2.
#include "platform/disk/image_disk.h"
#include "platform/dos/drive_table.h"
#include "platform/machine/config.h"
#include "platform/machine/machine.h"
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/images.h"
#include "tests/support/test_pc.h"
#include "tests/support/tree.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A file replaced, one deleted, one renamed, one made and a directory made on C:, and a file
// replaced on the floppy image in A:, which takes it as the next disk goes in.
void change_both_disks() {
    ASSERT_EQ(test::dos_write_new("C:\\OLD.DAT", "new"), 0);
    ASSERT_EQ(test::delete_error("C:\\GONE.DAT"), 0);
    ASSERT_EQ(test::rename_error("C:\\MOVED.DAT", "C:\\THERE.DAT"), 0);
    ASSERT_EQ(test::dos_write_new("C:\\MADE.DAT", "made"), 0);
    ASSERT_EQ(test::mkdir_error("C:\\SS1"), 0);
    ASSERT_EQ(test::dos_write_new("A:\\TOP.DAT", "new scores"), 0);
    ASSERT_TRUE(pc::change_disk(0, 1));
}

class RollbackRun : public ::testing::Test {
  protected:
    void SetUp() override {
        test::write_file(dir / "c/OLD.DAT", "old");
        test::write_file(dir / "c/GONE.DAT", "gone");
        test::write_file(dir / "c/MOVED.DAT", "moved");
        test::write_file(dir / "disk/TOP.DAT", "old scores");
        test::pack_image(image, dir / "disk", 720);
        test::pack_image(dir / "other.img", "", 360);
        std::filesystem::remove_all(dir / "disk");
        before = disks();
    }
    void TearDown() override { pc::end_images(); }
    // The PC's folder but for the images' lock files, left in place, and their work while the
    // machine runs.
    std::map<std::string, std::string> disks() const {
        std::map<std::string, std::string> now = test::snapshot(dir.path());
        std::erase_if(now,
                      [](const auto &e) { return e.first.find(".img.kzp") != std::string::npos; });
        return now;
    }
    test::temp_dir dir;
    const std::string image = dir / "game.img";
    const std::vector<std::string> options = {"--fixed", "C:" + dir / "c", "--floppy",
                                              "A:" + image + "," + dir / "other.img"};
    std::map<std::string, std::string> before;
};

// Every disk is back as before the run, the image with it, at once: nothing is left of the
// run's journal or of the image's work. DOS goes on with the disks as they are then, images
// too, and a change made after it is a run of its own, which the program's 0Dh keeps.
TEST_F(RollbackRun, EveryDiskIsBackAndWhatFollowsIsARunOfItsOwn) {
    test::start_pc(options);
    change_both_disks();
    EXPECT_TRUE(pc::pc_rollback_run());
    EXPECT_EQ(test::tree_changes(before, disks()), "");
    EXPECT_EQ(test::dos_read_all("C:\\OLD.DAT"), "old");
    ASSERT_TRUE(pc::change_disk(0, 0));
    EXPECT_EQ(test::dos_read_all("A:\\TOP.DAT"), "old scores");
    ASSERT_EQ(test::dos_write_new("C:\\AFTER.DAT", "after"), 0);
    ASSERT_EQ(test::dos_write_new("A:\\AFTER.DAT", "after"), 0);
    pc::dos_disk_reset();
    // A start without the program's end would roll an uncommitted run back.
    test::start_pc(options);
    std::map<std::string, std::string> after = before;
    after["c/AFTER.DAT"] = "after";
    after.erase("game.img");
    std::map<std::string, std::string> now = disks();
    now.erase("game.img");
    EXPECT_EQ(test::tree_changes(after, now), "");
    std::map<std::string, std::string> image_after = test::image_snapshot(image);
    EXPECT_EQ(image_after["TOP.DAT"], "old scores");
    EXPECT_EQ(image_after["AFTER.DAT"], "after");
}

// The program's end after a rollback keeps nothing of the rolled-back run: the image takes
// none of its changes, and the exit status is the program's.
TEST_F(RollbackRun, TheEndAfterItWritesNothingBack) {
    EXPECT_EXIT(
        {
            test::start_pc(options);
            change_both_disks();
            if (!pc::pc_rollback_run()) std::_Exit(90);
            pc::dos_exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(test::tree_changes(before, disks()), "");
}

// A file the run wrote and someone changed since cannot be rolled back over: the rollback is
// refused, says why on stderr, and keeps the journal through the program's end, which ends
// with status 2 and commits nothing, even at 0Dh; the next start refuses until it is settled.
TEST_F(RollbackRun, OneTheHostRefusesKeepsTheJournalAndEndsWithStatus2) {
    EXPECT_EXIT(
        {
            test::start_pc(options);
            change_both_disks();
            test::write_file(dir / "c/OLD.DAT", "changed by hand");
            if (pc::pc_rollback_run()) std::_Exit(90);
            if (pc::pc_rollback_run()) std::_Exit(91);
            pc::dos_disk_reset();
            pc::dos_exit(0);
        },
        ::testing::ExitedWithCode(2), "has changed since a run that did not finish");
    const auto now = test::snapshot(dir.path());
    EXPECT_EQ(now.at("c/OLD.DAT"), "changed by hand");
    EXPECT_TRUE(now.contains("c/MADE.DAT"));
    EXPECT_TRUE(now.contains(".c.kzp~journal/log"));
    std::vector<char *> argv;
    std::vector<std::string> args = {"kzp", "--keys", ""};
    args.insert(args.end(), options.begin(), options.end());
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pc::machine_config config;
    std::string message;
    ASSERT_EQ(pc::parse_options(static_cast<int>(args.size()), argv.data(), config, message), 0);
    EXPECT_FALSE(pc::start_machine(config, message));
    EXPECT_NE(message.find("has changed since"), std::string::npos) << message;
}

} // namespace
