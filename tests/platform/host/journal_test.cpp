// The journal inside the test process: a machine started again without its end, and a disk
// whose journal the other journals of the run cannot be made to name.
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/test_pc.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(Journal, ADiskTheOtherJournalsCannotNameIsNotChanged) {
    test::temp_dir dir;
    test::make_dir(dir / "c");
    test::make_dir(dir / "d");
    test::start_pc({"--fixed", "C:" + dir / "c", "--fixed", "D:" + dir / "d"});
    test::hook_int24({3, 3}); // Fail
    ASSERT_EQ(test::dos_write_new("C:\\FIRST.DAT", "first"), 0);
    const std::string c_journal = dir / ".c.kzp~journal";
    ASSERT_EQ(test::read_file(c_journal + "/disks").find(dir / "d"), std::string::npos);
    // The list of C:'s journal can be written no more: its new copy's name is taken.
    test::make_dir(c_journal + "/disks.new");
    EXPECT_NE(test::dos_write_new("D:\\SECOND.DAT", "second"), 0);
    EXPECT_EQ(test::list_dir(dir / "d"), std::vector<std::string>{});
    EXPECT_EQ(test::read_file(c_journal + "/disks").find(dir / "d"), std::string::npos);
    // Once it can, the change is made and every journal names both disks.
    ASSERT_EQ(rmdir((c_journal + "/disks.new").c_str()), 0);
    EXPECT_EQ(test::dos_write_new("D:\\SECOND.DAT", "second"), 0);
    EXPECT_EQ(test::read_file(dir / "d/SECOND.DAT"), "second");
    for (const std::string &journal : {c_journal, dir / ".d.kzp~journal"}) {
        const std::string disks = test::read_file(journal + "/disks");
        EXPECT_NE(disks.find(dir / "c\n"), std::string::npos) << journal << ": " << disks;
        EXPECT_NE(disks.find(dir / "d\n"), std::string::npos) << journal << ": " << disks;
    }
}

// A machine started again in the same process has not ended well: what it wrote is put back,
// as its images are dropped unwritten.
TEST(Journal, AMachineStartedAgainWithoutItsEndIsRolledBack) {
    test::temp_dir dir;
    test::write_file(dir / "c/OLD.DAT", "old");
    test::start_pc({"--fixed", "C:" + dir / "c"});
    ASSERT_EQ(test::dos_write_new("C:\\OLD.DAT", "new"), 0);
    ASSERT_EQ(test::dos_write_new("C:\\NEW.DAT", "new"), 0);
    test::start_pc({"--fixed", "C:" + dir / "c"});
    EXPECT_EQ(test::list_dir(dir / "c"), std::vector<std::string>{"OLD.DAT"});
    EXPECT_EQ(test::read_file(dir / "c/OLD.DAT"), "old");
    EXPECT_EQ(test::list_dir(dir.path()), std::vector<std::string>{"c"});
}

} // namespace
