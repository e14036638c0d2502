// DOS file services on what only a POSIX host has: a file another user owns, which the PC
// runs as that user to meet, and FIFOs, which DOS never sees.
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/test_pc.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file the owner's bits say is readable but the host will not open for us (another user's
// 0600 file) fails the open for reading, where a test for a file looks. Root opens every file,
// so the PC runs as nobody in a child process.
TEST(DosFiles, AFileTheHostWillNotOpenFailsAtOpen) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the PC as another user";
    test::temp_dir dir;
    test::set_mode(dir.path(), 0755);
    test::write_file(dir / "SECRET.DAT", "secret");
    test::set_mode(dir / "SECRET.DAT", 0600);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        test::start_pc({"--fixed", "C:" + dir.path()});
        _exit(test::open_error("C:\\SECRET.DAT", 0));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 5); // access denied
    EXPECT_EQ(test::read_file(dir / "SECRET.DAT"), "secret");
}

// Special host files are no DOS files: opening one must neither hang nor reach it.
TEST(DosFiles, AFifoIsNotSeen) {
    test::temp_dir dir;
    ASSERT_EQ(mkfifo((dir / "PIPE").c_str(), 0666), 0);
    test::start_pc({"--fixed", "C:" + dir.path()});
    EXPECT_EQ(test::open_error("C:\\PIPE", 0), 2);
    EXPECT_EQ(test::open_error("C:\\PIPE", 2), 2);
}

// A special file stands where DOS finds nothing: a create, a rename onto its name, a delete
// and a directory made there are refused with access denied, as DOS refuses a name it cannot
// take, and the file is never opened (a FIFO would wait for a writer) nor replaced; with links
// and without.
TEST(DosFiles, AChangeAtAFifosNameIsRefusedAndLeavesIt) {
    for (const bool links : {true, false}) {
        SCOPED_TRACE(links ? "links" : "--no-links");
        test::temp_dir dir;
        test::make_dir(dir / "c");
        ASSERT_EQ(mkfifo((dir / "c/PIPE.DAT").c_str(), 0666), 0);
        test::write_file(dir / "c/OTHER.DAT", "other");
        std::vector<std::string> options = {"--fixed", "C:" + dir / "c"};
        if (!links) options.push_back("--no-links");
        test::start_pc(options);
        EXPECT_EQ(test::dos_write_new("C:\\PIPE.DAT", "new"), 5);
        EXPECT_EQ(test::rename_error("C:\\OTHER.DAT", "C:\\PIPE.DAT"), 5);
        EXPECT_EQ(test::delete_error("C:\\PIPE.DAT"), 5);
        EXPECT_EQ(test::mkdir_error("C:\\PIPE.DAT"), 5);
        struct stat st {};
        ASSERT_EQ(lstat((dir / "c/PIPE.DAT").c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(test::read_file(dir / "c/OTHER.DAT"), "other");
    }
}

} // namespace
