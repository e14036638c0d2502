// The drive table: floppy drives and their disks, B: as A:'s phantom, fixed disks, and the
// current drive a run starts on.
#include "platform/dos/drive_table.h"
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/test_pc.h"

#include <gtest/gtest.h>

namespace {

// Starts the PC with various sets of floppy and fixed disks and tells which disk a drive holds by
// reading FILE.TXT, whose bytes differ on each. Tests swap disks with change_disk, which takes the
// drive (0 for A:) and a position in that drive's list (from 0, or -1 to eject), then read again
// to see the effect. The fixture only makes the host directories; each test must call start_pc
// before it uses a drive.
class Drives : public ::testing::Test {
  protected:
    void SetUp() override {
        test::write_file(dir / "d1/FILE.TXT", "disk 1");
        test::write_file(dir / "d2/FILE.TXT", "disk 2");
        test::write_file(dir / "hard/FILE.TXT", "hard");
    }
    // Stays ahead of the strings below, which are built from it: members initialise in the order
    // they are declared.
    test::temp_dir dir;
    std::string d1 = dir / "d1";
    std::string d2 = dir / "d2";
    std::string hard = dir / "hard";
};

// An empty drive fails every access with "drive not ready" once the PC's own handler has
// answered Fail: DOS error 19 + 2.
constexpr const char *not_ready = "error 21";

TEST_F(Drives, DisksChangeInTheirFloppyDrive) {
    test::start_pc({"--floppy", "A:" + d1 + "," + d2 + ",-"});
    // The "-" slot counts as a disk, so the list has positions 0 to 2.
    EXPECT_EQ(pc::disk_count(0), 3);
    EXPECT_EQ(pc::inserted_disk(0), 0);
    EXPECT_EQ(test::dos_read_all("A:\\FILE.TXT"), "disk 1");
    ASSERT_TRUE(pc::change_disk(0, 1));
    EXPECT_EQ(test::dos_read_all("A:\\FILE.TXT"), "disk 2");
    ASSERT_TRUE(pc::change_disk(0, 2)); // the empty slot
    // A selected empty slot reads the same as an ejected disk.
    EXPECT_EQ(pc::inserted_disk(0), -1);
    EXPECT_EQ(test::dos_read_all("A:\\FILE.TXT"), not_ready);
    // Puts a real disk back first, so that the eject has something to remove.
    ASSERT_TRUE(pc::change_disk(0, 0));
    ASSERT_TRUE(pc::change_disk(0, -1)); // eject
    EXPECT_EQ(test::dos_read_all("A:\\FILE.TXT"), not_ready);
    // Position 3 is past the end of the list: the change is refused and the drive stays as it was.
    EXPECT_FALSE(pc::change_disk(0, 3));
    EXPECT_EQ(pc::inserted_disk(0), -1);
}

TEST_F(Drives, AFloppyDriveMayStartEmpty) {
    test::start_pc({"--floppy", "A:-," + d1});
    EXPECT_EQ(test::dos_read_all("A:\\FILE.TXT"), not_ready);
    ASSERT_TRUE(pc::change_disk(0, 1));
    EXPECT_EQ(test::dos_read_all("A:\\FILE.TXT"), "disk 1");
}

TEST_F(Drives, WithOnlyAGivenBIsItsPhantom) {
    test::start_pc({"--floppy", "A:" + d1 + "," + d2});
    EXPECT_EQ(test::dos_read_all("B:\\FILE.TXT"), "disk 1");
    // Position 1 is looked up in the list given for A:, so this inserts d2.
    ASSERT_TRUE(pc::change_disk(1, 1)); // a disk put into B: goes into the one drive
    EXPECT_EQ(test::dos_read_all("A:\\FILE.TXT"), "disk 2");
    EXPECT_EQ(test::dos_read_all("B:\\FILE.TXT"), "disk 2");
    ASSERT_TRUE(pc::change_disk(0, -1));
    EXPECT_EQ(test::dos_read_all("B:\\FILE.TXT"), not_ready);
}

TEST_F(Drives, AGivenBIsADriveOfItsOwn) {
    test::start_pc({"--floppy", "A:" + d1, "--floppy", "b:" + d2});
    EXPECT_EQ(test::dos_read_all("A:\\FILE.TXT"), "disk 1");
    EXPECT_EQ(test::dos_read_all("B:\\FILE.TXT"), "disk 2");
    ASSERT_TRUE(pc::change_disk(0, -1));
    EXPECT_EQ(test::dos_read_all("A:\\FILE.TXT"), not_ready);
    EXPECT_EQ(test::dos_read_all("B:\\FILE.TXT"), "disk 2");
}

TEST_F(Drives, WithoutFloppiesGivenBothFloppyDrivesAreEmpty) {
    test::start_pc({"--fixed", "C:" + hard});
    EXPECT_EQ(pc::drive_count(), 3);
    EXPECT_EQ(test::dos_read_all("A:\\FILE.TXT"), not_ready);
    EXPECT_EQ(test::dos_read_all("B:\\FILE.TXT"), not_ready);
    EXPECT_EQ(test::dos_read_all("C:\\FILE.TXT"), "hard");
    // A letter past the last drive is a path not found, unlike an empty floppy drive, which exists
    // but is not ready.
    EXPECT_EQ(test::dos_read_all("D:\\FILE.TXT"), "error 3");
    EXPECT_FALSE(pc::change_disk(2, -1)); // a fixed disk stays where it is
    EXPECT_EQ(test::dos_read_all("C:\\FILE.TXT"), "hard");
}

TEST_F(Drives, OnlyBGivenLeavesAEmpty) {
    test::start_pc({"--floppy", "B:" + d2});
    // Drive 1 is B:. The sharing works one way only: A: does not borrow B:'s disk.
    EXPECT_EQ(pc::dos_get_drive(), 1);
    EXPECT_EQ(test::dos_read_all("A:\\FILE.TXT"), not_ready);
    EXPECT_EQ(test::dos_read_all("FILE.TXT"), "disk 2");
}

TEST_F(Drives, TheRunStartsOnTheFirstDriveGivenUnlessCdSaysOtherwise) {
    struct start_case {
        std::vector<std::string> options;
        std::uint8_t drive;
        const char *cwd;
    };
    // The order of the options decides, not the letter: C: given before A: starts on drive 2. With
    // --cd the path's drive wins, even an empty A:. The directory comes back in upper case without
    // drive or leading backslash, so "A:d2" gives "D2" and a root gives "".
    const start_case cases[] = {
        {{"--fixed", "C:" + hard, "--floppy", "A:" + d1}, 2, ""},
        {{"--floppy", "A:" + d1, "--fixed", "C:" + hard}, 0, ""},
        {{"--floppy", "A:" + d1, "--fixed", "C:" + hard, "--cd", "c:\\"}, 2, ""},
        {{"--fixed", "C:" + hard, "--cd", "A:\\"}, 0, ""},
        {{"--floppy", "A:" + dir.path(), "--cd", "a:\\D1"}, 0, "D1"},
        {{"--floppy", "A:" + dir.path(), "--cd", "A:d2"}, 0, "D2"},
        {{}, 0, ""},
    };
    for (const start_case &c : cases) {
        test::start_pc(c.options);
        // The "?" shows that the call really writes the empty string for a root.
        char cwd[64] = "?";
        std::uint16_t ax = 0;
        EXPECT_EQ(pc::dos_get_drive(), c.drive) << c.options.size();
        // Here 0 means the current drive, whereas in the line above it means A:.
        EXPECT_TRUE(pc::dos_get_cwd(0, cwd, &ax));
        EXPECT_STREQ(cwd, c.cwd);
    }
}

} // namespace
