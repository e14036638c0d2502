// DOS's rename: a file takes a new name within its drive and never replaces one that stands;
// a failed rename leaves both names as they were.
#include "platform/pc.h"
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/test_pc.h"

#include <gtest/gtest.h>

namespace {

TEST(Rename, AFileTakesANewNameOnlyWhereNoneStands) {
    struct rename_case {
        const char *from;
        const char *to;
        std::uint16_t error;
        std::vector<std::string> root; // the host names left in the root
        std::vector<std::string> sub;  // and in SUB
    };
    const std::vector<std::string> untouched = {"LOCKED.DAT", "OLD.DAT", "SHUT", "SUB", "top.dat"};
    const std::vector<std::string> sub = {"SUB.DAT"};
    const rename_case cases[] = {
        {"C:\\OLD.DAT", "C:\\NEW.DAT", 0, {"LOCKED.DAT", "NEW.DAT", "SHUT", "SUB", "top.dat"}, sub},
        {"c:\\old.dat", "c:\\new.dat", 0, {"LOCKED.DAT", "NEW.DAT", "SHUT", "SUB", "top.dat"}, sub},
        {"C:\\TOP.DAT",
         "C:\\MARK.DAT",
         0,
         {"LOCKED.DAT", "MARK.DAT", "OLD.DAT", "SHUT", "SUB"},
         sub},
        {"C:\\OLD.DAT",
         "C:\\SUB\\OLD.DAT",
         0,
         {"LOCKED.DAT", "SHUT", "SUB", "top.dat"},
         {"OLD.DAT", "SUB.DAT"}},
        {"C:\\SUB\\SUB.DAT",
         "C:\\SUB.DAT",
         0,
         {"LOCKED.DAT", "OLD.DAT", "SHUT", "SUB", "SUB.DAT", "top.dat"},
         {}},
        // DOS's rename never replaces, whatever the case of the name standing there.
        {"C:\\OLD.DAT", "C:\\TOP.DAT", 5, untouched, sub},
        {"C:\\OLD.DAT", "C:\\old.dat", 5, untouched, sub},
        {"C:\\OLD.DAT", "C:\\SUB", 5, untouched, sub},
        {"C:\\NONE.DAT", "C:\\NEW.DAT", 2, untouched, sub},
        {"C:\\NONE\\OLD.DAT", "C:\\NEW.DAT", 3, untouched, sub},
        {"C:\\OLD.DAT", "C:\\NONE\\NEW.DAT", 3, untouched, sub},
        {"C:\\OLD.DAT", "D:\\NEW.DAT", 17, untouched, sub},
        {"C:\\OLD.DAT", "C:\\BAD NAME", 2, untouched, sub},
        {"C:\\LOCKED.DAT", "C:\\FREE.DAT", 5, untouched, sub}, // read-only
        {"C:\\SUB", "C:\\DIR", 5, untouched, sub},
        {"C:\\OLD.DAT", "C:\\SHUT\\OLD.DAT", 5, untouched, sub}, // a directory without write bit
        {"C:\\", "C:\\NEW.DAT", 5, untouched, sub},
    };
    for (const rename_case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        test::temp_dir dir;
        test::temp_dir other;
        test::write_file(dir / "OLD.DAT", "old");
        test::write_file(dir / "top.dat", "top");
        test::write_file(dir / "LOCKED.DAT", "locked");
        test::set_mode(dir / "LOCKED.DAT", 0444);
        test::write_file(dir / "SUB/SUB.DAT", "sub");
        test::make_dir(dir / "SHUT");
        test::set_mode(dir / "SHUT", 0555);
        test::start_pc({"--fixed", "C:" + dir.path(), "--fixed", "D:" + other.path()});
        EXPECT_EQ(test::rename_error(c.from, c.to), c.error);
        EXPECT_EQ(test::list_dir(dir.path()), c.root);
        EXPECT_EQ(test::list_dir(dir / "SUB"), c.sub);
        EXPECT_TRUE(test::list_dir(other.path()).empty());
        EXPECT_TRUE(test::list_dir(dir / "SHUT").empty());
        test::set_mode(dir / "SHUT", 0755);
    }
}

// The renamed file keeps its bytes, and DOS finds it under the new name only.
TEST(Rename, TheFileKeepsItsBytesUnderTheNewName) {
    test::temp_dir dir;
    test::write_file(dir / "TOP.$$$", "new scores");
    test::write_file(dir / "TOP.DAT", "old scores");
    test::start_pc({"--fixed", "C:" + dir.path()});
    ASSERT_EQ(test::delete_error("C:\\TOP.DAT"), 0);
    ASSERT_EQ(test::rename_error("C:\\TOP.$$$", "C:\\TOP.DAT"), 0);
    EXPECT_EQ(test::dos_read_all("C:\\TOP.DAT"), "new scores");
    EXPECT_EQ(test::dos_read_all("C:\\TOP.$$$"), "error 2");
    EXPECT_EQ(test::list_dir(dir.path()), std::vector<std::string>{"TOP.DAT"});
}

} // namespace
