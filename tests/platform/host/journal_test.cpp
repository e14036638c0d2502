// The journal inside the test process: a machine started again without its end, the old files
// it keeps as links or, where the host has none, as copies, a disk the run's first journal
// cannot be made to name, and a log the host refuses to grow.
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/test_pc.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The host refuses to grow the journal's log past a size, as a file system that fills up does:
// a file-size limit on the process, with its signal ignored, so that the write fails instead.
class log_limit {
  public:
    explicit log_limit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~log_limit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    log_limit(const log_limit &) = delete;
    log_limit &operator=(const log_limit &) = delete;

  private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};

// A disk joins the run only once the run's first journal names it: until then it is not
// changed. Every journal of the run names its format, the run and the first disk, the first
// every disk.
TEST(Journal, ADiskTheFirstJournalCannotNameIsNotChanged) {
    test::temp_dir dir;
    test::make_dir(dir / "c");
    test::make_dir(dir / "d");
    test::start_pc({"--fixed", "C:" + dir / "c", "--fixed", "D:" + dir / "d"});
    test::hook_int24({3, 3}); // Fail
    for (const char *name : {"C:\\FIRST.DAT", "C:\\SECOND.DAT", "C:\\THIRD.DAT"})
        ASSERT_EQ(test::dos_write_new(name, "c"), 0);
    const std::string c_log = dir / ".c.kzp~journal/log";
    const std::string d_line = "D\t" + dir / "d" + "\n";
    ASSERT_EQ(test::read_file(c_log).find(d_line), std::string::npos);
    {
        const log_limit limit(test::read_file(c_log).size());
        EXPECT_NE(test::dos_write_new("D:\\NEW.DAT", "d"), 0);
    }
    EXPECT_EQ(test::list_dir(dir / "d"), std::vector<std::string>{});
    EXPECT_EQ(test::read_file(c_log).find(d_line), std::string::npos);
    // Once it can, the change is made.
    EXPECT_EQ(test::dos_write_new("D:\\NEW.DAT", "d"), 0);
    EXPECT_EQ(test::read_file(dir / "d/NEW.DAT"), "d");
    const std::string c_text = test::read_file(c_log);
    const std::string d_text = test::read_file(dir / ".d.kzp~journal/log");
    EXPECT_NE(c_text.find(d_line), std::string::npos) << c_text;
    EXPECT_EQ(d_text.rfind("F\t2\nR\t", 0), 0u) << d_text;
    EXPECT_NE(d_text.find("D\t" + dir / "c" + "\n"), std::string::npos) << d_text;
    // A run cut off now puts back both disks.
    test::start_pc({"--fixed", "C:" + dir / "c", "--fixed", "D:" + dir / "d"});
    EXPECT_EQ(test::list_dir(dir / "c"), std::vector<std::string>{});
    EXPECT_EQ(test::list_dir(dir / "d"), std::vector<std::string>{});
    EXPECT_EQ(test::list_dir(dir.path()), (std::vector<std::string>{"c", "d"}));
}

// A change whose notes the log refuses, whole or part-way, is not made; tried again once the
// log takes them, it is noted again in full, so that a rollback still puts the file back.
TEST(Journal, AChangeTriedAgainAfterItsNotesFailedIsRolledBack) {
    for (const rlim_t room : {rlim_t{0}, rlim_t{12}}) {
        SCOPED_TRACE("the log takes " + std::to_string(room) + " bytes more");
        test::temp_dir dir;
        test::write_file(dir / "c/FIRST.DAT", "first");
        test::write_file(dir / "c/GONE.DAT", "gone");
        test::start_pc({"--fixed", "C:" + dir / "c"});
        ASSERT_EQ(test::delete_error("C:\\FIRST.DAT"), 0);
        const std::string log = dir / ".c.kzp~journal/log";
        const rlim_t size = test::read_file(log).size();
        test::hook_int24({3}); // Fail
        {
            const log_limit limit(size + room);
            EXPECT_NE(test::delete_error("C:\\GONE.DAT"), 0);
        }
        EXPECT_EQ(test::read_file(dir / "c/GONE.DAT"), "gone");
        ASSERT_EQ(test::delete_error("C:\\GONE.DAT"), 0);
        test::start_pc({"--fixed", "C:" + dir / "c"});
        EXPECT_EQ(test::list_dir(dir / "c"), (std::vector<std::string>{"FIRST.DAT", "GONE.DAT"}));
        EXPECT_EQ(test::read_file(dir / "c/GONE.DAT"), "gone");
        EXPECT_EQ(test::list_dir(dir.path()), std::vector<std::string>{"c"});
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
