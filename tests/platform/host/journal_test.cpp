// The journal inside the test process: a machine started again without its end, and the old
// files it keeps as links or, where the host has none, as copies.
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/test_pc.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// How the journal keeps an old file: a hard link (named 1, 2, ...) or, with the host's links
// refused, a copy (c1, c2, ...).
struct keeping {
    const char *name;
    std::vector<std::string> options;
    const char *prefix; // of the kept files' names
};

const keeping keepings[] = {
    {"Links", {}, ""},
    {"Copies", {"--no-links"}, "c"},
};

class JournalKeeping : public ::testing::TestWithParam<keeping> {};

INSTANTIATE_TEST_SUITE_P(Kinds, JournalKeeping, ::testing::ValuesIn(keepings),
                         [](const ::testing::TestParamInfo<keeping> &p) { return p.param.name; });

// A file replaced, a file deleted and a file renamed, each kept before its change, come back
// byte for byte when the machine starts again without its end; the files the run made go.
TEST_P(JournalKeeping, KeptFilesComeBackByteForByte) {
    test::temp_dir dir;
    const std::string old_bytes("old\0\xff bytes\r\n", 13);
    test::write_file(dir / "c/OLD.DAT", old_bytes);
    test::write_file(dir / "c/GONE.DAT", "gone");
    test::write_file(dir / "c/MOVED.DAT", "moved");
    std::vector<std::string> options = {"--fixed", "C:" + dir / "c"};
    options.insert(options.end(), GetParam().options.begin(), GetParam().options.end());
    test::start_pc(options);
    ASSERT_EQ(test::dos_write_new("C:\\OLD.DAT", "new"), 0);
    ASSERT_EQ(test::delete_error("C:\\GONE.DAT"), 0);
    ASSERT_EQ(test::rename_error("C:\\MOVED.DAT", "C:\\THERE.DAT"), 0);
    ASSERT_EQ(test::dos_write_new("C:\\MADE.DAT", "made"), 0);
    // The three old files, kept the one way: the other way is not taken.
    const std::string journal = dir / ".c.kzp~journal";
    const std::vector<std::string> held = test::list_dir(journal);
    const std::string prefix = GetParam().prefix;
    std::vector<std::string> kept;
    for (const std::string &name : held)
        if (name != "log") kept.push_back(name);
    EXPECT_EQ(kept, (std::vector<std::string>{prefix + "1", prefix + "2", prefix + "3"}));
    std::vector<std::string> bytes;
    for (const std::string &name : kept) bytes.push_back(test::read_file(journal + "/" + name));
    std::sort(bytes.begin(), bytes.end());
    EXPECT_EQ(bytes, (std::vector<std::string>{"gone", "moved", old_bytes}));
    test::start_pc(options);
    EXPECT_EQ(test::list_dir(dir / "c"),
              (std::vector<std::string>{"GONE.DAT", "MOVED.DAT", "OLD.DAT"}));
    EXPECT_EQ(test::read_file(dir / "c/OLD.DAT"), old_bytes);
    EXPECT_EQ(test::read_file(dir / "c/GONE.DAT"), "gone");
    EXPECT_EQ(test::read_file(dir / "c/MOVED.DAT"), "moved");
    EXPECT_EQ(test::list_dir(dir.path()), std::vector<std::string>{"c"});
}

// A file made by hand where the PC is writing a new one, after the PC looked and found none,
// is kept before the new file takes its place, and comes back with a rollback.
TEST(Journal, AFileMadeByHandWhereANewOneGoesIsKept) {
    test::temp_dir dir;
    test::make_dir(dir / "c");
    test::start_pc({"--fixed", "C:" + dir / "c"});
    std::uint16_t ax = 0;
    ASSERT_TRUE(pc::dos_create("C:\\NEW.DAT", 0x20, &ax));
    const std::uint16_t handle = ax;
    test::write_file(dir / "c/NEW.DAT", "by hand");
    ASSERT_TRUE(pc::dos_close(handle, &ax));
    EXPECT_EQ(test::read_file(dir / "c/NEW.DAT"), "");
    test::start_pc({"--fixed", "C:" + dir / "c"});
    EXPECT_EQ(test::list_dir(dir / "c"), std::vector<std::string>{"NEW.DAT"});
    EXPECT_EQ(test::read_file(dir / "c/NEW.DAT"), "by hand");
    EXPECT_EQ(test::list_dir(dir.path()), std::vector<std::string>{"c"});
}

// A file made by hand at a rename's new name, after the PC looked there and found none, is not
// replaced, and a rollback still puts back everything, that file as it was made.
TEST(Journal, AFileMadeByHandWhereARenameGoesStaysAndIsRolledBack) {
    test::temp_dir dir;
    test::write_file(dir / "c/MOVED.DAT", "moved");
    test::start_pc({"--fixed", "C:" + dir / "c"});
    EXPECT_EQ(test::dos_read_all("C:\\THERE.DAT"), "error 2");
    test::write_file(dir / "c/THERE.DAT", "by hand");
    EXPECT_EQ(test::rename_error("C:\\MOVED.DAT", "C:\\THERE.DAT"), 5);
    ASSERT_EQ(test::dos_write_new("C:\\NEW.DAT", "new"), 0);
    test::start_pc({"--fixed", "C:" + dir / "c"});
    EXPECT_EQ(test::list_dir(dir / "c"), (std::vector<std::string>{"MOVED.DAT", "THERE.DAT"}));
    EXPECT_EQ(test::read_file(dir / "c/MOVED.DAT"), "moved");
    EXPECT_EQ(test::read_file(dir / "c/THERE.DAT"), "by hand");
    EXPECT_EQ(test::list_dir(dir.path()), std::vector<std::string>{"c"});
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
