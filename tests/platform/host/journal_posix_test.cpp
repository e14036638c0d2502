// The journal inside the test process where the host refuses to grow its log, as a POSIX
// host's file-size limit makes it refuse: a disk the run's first journal cannot be made to
// name, and a change whose notes the log refuses.
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/test_pc.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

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

} // namespace
