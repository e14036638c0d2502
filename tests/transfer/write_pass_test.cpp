// The write pass on real directories: a list read once, written out, and each way the pass
// stops.
#include "dos/dskerr.h"
#include "dos/handlerr.h"
#include "dos/stdio.h"
#include "tests/transfer/transfer_pc.h"
#include "transfer/passes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utility>

namespace {

using test::entry;

const std::vector<std::string> six = {"TOP.DAT", "MNAME.DAT", "S0.SSS",
                                      "S1.SSS",  "X.DAT",     "S2.SSS"};

// The marks and the names kept aside as the driver sets them, here with X.DAT kept aside.
const char *const test_marks[] = {"TOP.DAT", "MNAME.DAT"};
const char *const x_kept_aside[] = {"X.DAT"};
void set_kinds() {
    kzp::marks = test_marks;
    kzp::kept_aside = x_kept_aside;
}

// A PC whose C:\SRC holds the files, read into a buffer before each test writes them out.
class WritePass : public ::testing::Test {
  protected:
    test::transfer_pc pc_;
    kzp::transfer_buffer b_{};

    void source(const std::vector<std::string> &names, std::size_t length) {
        for (const std::string &n : names)
            test::write_file(pc_.c / ("SRC/" + n), test::content(n, length));
    }
    void start_and_read(const std::vector<std::string> &names, const std::string &keys,
                        std::vector<std::string> options = {}) {
        pc_.start(keys, options);
        b_ = test::make_buffer(names);
        ASSERT_EQ(kzp::read_files(&b_, "C:\\SRC", b_.base, static_cast<std::int16_t>(names.size())),
                  1);
    }
    std::string out(const std::string &path) const { return test::read_file(pc_.c / path); }
};

TEST_F(WritePass, OneListWrittenToTwoDirectoriesGivesTwoIdenticalSets) {
    const std::vector<std::string> names = {"TOP.DAT", "MNAME.DAT", "S0.SSS", "TRRPCK2.TBL"};
    source(names, 300);
    test::write_file(pc_.c / "SRC/S0.SSS", "");
    // An older, longer file in one destination is replaced.
    test::write_file(pc_.c / "GAME/TOP.DAT", std::string(5000, 'o'));
    test::make_dir(pc_.c / "GAME/SS2");
    start_and_read(names, "");
    std::vector<kzp::file_entry> entries;
    for (int i = 0; i < 4; ++i) entries.push_back(entry(b_, i));

    ASSERT_EQ(kzp::write_files("C:\\GAME", b_.base, 4), 1);
    ASSERT_EQ(kzp::write_files("\\GAME\\SS2\\", b_.base, 4), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::memcmp(&entries[i], &entry(b_, i), sizeof entries[i]), 0)
            << "entry " << i << " changed";
    EXPECT_EQ(test::list_dir(pc_.c / "GAME"),
              (std::vector<std::string>{"MNAME.DAT", "S0.SSS", "SS2", "TOP.DAT", "TRRPCK2.TBL"}));
    EXPECT_EQ(test::list_dir(pc_.c / "GAME/SS2"),
              (std::vector<std::string>{"MNAME.DAT", "S0.SSS", "TOP.DAT", "TRRPCK2.TBL"}));
    for (const auto &[host_dir, dos_dir] :
         {std::pair{"GAME/", "C:\\GAME\\"}, std::pair{"GAME/SS2/", "C:\\GAME\\SS2\\"}}) {
        for (const std::string &n : names) {
            const std::string host = pc_.c / (host_dir + n);
            SCOPED_TRACE(host);
            EXPECT_EQ(test::read_file(host), n == "S0.SSS" ? "" : test::content(n, 300));
            // Created with the archive attribute only: on the host a plain file its owner may
            // write, and one DOS opens for reading and writing.
            struct stat st {};
            ASSERT_EQ(stat(host.c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_NE(st.st_mode & S_IWUSR, 0u);
            EXPECT_NE(st.st_mode & S_IRUSR, 0u);
            EXPECT_EQ(kzp::file_exists((dos_dir + n).c_str()), 1);
        }
    }
    EXPECT_TRUE(pc_.dumps().empty());
}

TEST_F(WritePass, AnEntryWithNoDataOrNoLengthGivesAnEmptyFile) {
    test::make_dir(pc_.c / "OUT");
    test::write_file(pc_.c / "OUT/MNAME.DAT", "an older file");
    pc_.start("");
    b_ = test::make_buffer({"TOP.DAT", "MNAME.DAT"});
    entry(b_, 0).data = pc::null_far;
    entry(b_, 0).length = 40;
    entry(b_, 1).data = b_.next;
    entry(b_, 1).length = 0;
    ASSERT_EQ(kzp::write_files("C:\\OUT", b_.base, 2), 1);
    EXPECT_EQ(out("OUT/TOP.DAT"), "");
    EXPECT_EQ(out("OUT/MNAME.DAT"), "");
}

// A file that cannot be made stops the pass with a copy error that names the cause.
TEST_F(WritePass, AFileThatCannotBeCreatedStopsWithItsCause) {
    struct create_case {
        const char *what;
        const char *directory;
        bool read_only_second; // C:\OUT exists and its MNAME.DAT is read-only
        const char *message;
    };
    for (const create_case &cc :
         {create_case{"missing directory", "C:\\NOWHERE", false, "Path not found."},
          create_case{"read-only file", "C:\\OUT", true, "Access denied."}}) {
        SCOPED_TRACE(cc.what);
        test::transfer_pc pc;
        for (const char *n : {"TOP.DAT", "MNAME.DAT", "S0.SSS"})
            test::write_file(pc.c / ("SRC/" + std::string(n)), test::content(n, 100));
        if (cc.read_only_second) {
            test::write_file(pc.c / "OUT/MNAME.DAT", "kept");
            test::set_mode(pc.c / "OUT/MNAME.DAT", 0444);
        }
        pc.start("Esc");
        kzp::transfer_buffer b = test::make_buffer({"TOP.DAT", "MNAME.DAT", "S0.SSS"});
        ASSERT_EQ(kzp::read_files(&b, "C:\\SRC", b.base, 3), 1);
        EXPECT_EQ(kzp::write_files(cc.directory, b.base, 3), 0);
        if (cc.read_only_second) {
            EXPECT_EQ(test::list_dir(pc.c / "OUT"),
                      (std::vector<std::string>{"MNAME.DAT", "TOP.DAT"}));
            EXPECT_EQ(test::read_file(pc.c / "OUT/TOP.DAT"), test::content("TOP.DAT", 100));
            EXPECT_EQ(test::read_file(pc.c / "OUT/MNAME.DAT"), "kept");
        } else {
            EXPECT_EQ(test::list_dir(pc.c.path()), (std::vector<std::string>{"SRC"}));
        }
        const std::vector<test::dump> dumps = pc.dumps();
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_TRUE(dumps[0].contains("Copy error"));
        EXPECT_TRUE(dumps[0].contains(cc.message)) << dumps[0].text();
    }
}

TEST_F(WritePass, ADiskThatFillsDuringTheFifthFileKeepsTheFirstFour) {
    source(six, 1000);
    test::temp_dir d;
    // Room for four files and half of the fifth.
    start_and_read(six, "Esc",
                   {"--fixed", "D:" + d.path(), "--free", "D:1=4500", "--cluster", "D:1=1"});
    EXPECT_EQ(kzp::write_files("D:\\", b_.base, 6), 0);
    EXPECT_EQ(test::list_dir(d.path()),
              (std::vector<std::string>{"MNAME.DAT", "S0.SSS", "S1.SSS", "TOP.DAT"}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(test::read_file(d / six[i]), test::content(six[i], 1000)) << six[i];
    const std::vector<test::dump> dumps = pc_.dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(dumps[0].contains("Copy error"));
    EXPECT_TRUE(dumps[0].contains("Disk Full."));
}

// A mark (a file later runs decide by) and a file kept aside are written beside the old one
// and take its place only when whole: on a disk too full for both, the old one stays whole and
// the pass says that nothing was replaced. Any other file is written in place, as DOS's create
// writes it: the old one's room comes back at once, so it needs only what it takes beyond that,
// and a write that fails has cut the old one, which the pass counts as replaced.
TEST_F(WritePass, EachFileIsReplacedAsItsKindCallsFor) {
    struct mark_case {
        const char *name;
        const char *file;
        std::size_t old_length;
        std::size_t new_length;
        const char *free;
        std::int16_t result;
    };
    const mark_case cases[] = {
        {"a mark with room for both", "TOP.DAT", 1000, 1200, "D:1=5000", 1},
        {"a mark with room for one", "TOP.DAT", 1000, 1000, "D:1=500", 0},
        {"a file kept aside with room for both", "X.DAT", 1000, 1200, "D:1=5000", 1},
        {"a file kept aside with room for one", "X.DAT", 1000, 1000, "D:1=500", 0},
        {"a file kept aside with no room", "X.DAT", 1000, 2000, "D:1=500", 0},
        {"a file in place with room for one", "S0.SSS", 1000, 1000, "D:1=0", 1},
        {"a file in place with room beyond the old one", "S0.SSS", 1000, 1500, "D:1=500", 1},
        {"a file in place with no room", "S0.SSS", 1000, 1501, "D:1=500", 0},
    };
    for (const mark_case &c : cases) {
        SCOPED_TRACE(c.name);
        test::transfer_pc pc;
        test::temp_dir d;
        test::write_file(pc.c / ("SRC/" + std::string(c.file)),
                         test::content(c.file, c.new_length));
        const std::string old = test::content("old", c.old_length);
        test::write_file(d / c.file, old);
        // Clusters of one byte, so that the room is what the files' lengths say.
        pc.start("Esc", {"--fixed", "D:" + d.path(), "--free", c.free, "--cluster", "D:1=1"});
        set_kinds();
        const bool in_place = kzp::written_in_place(c.file);
        kzp::transfer_buffer b = test::make_buffer({c.file});
        ASSERT_EQ(kzp::read_files(&b, "C:\\SRC", b.base, 1), 1);
        EXPECT_EQ(kzp::write_files("D:\\", b.base, 1), c.result);
        EXPECT_EQ(kzp::failed_replaced, in_place && c.result == 0);
        const std::string now = test::read_file(d / c.file);
        if (c.result == 1) {
            EXPECT_TRUE(now == test::content(c.file, c.new_length));
        } else if (!in_place) {
            EXPECT_TRUE(now == old) << "the old file is whole";
        }
        // Nothing else is left in the directory, the temporary name included; nothing at all
        // after a write in place that failed, which the half-written file does not outlast.
        EXPECT_EQ(test::list_dir(d.path()), in_place && c.result == 0
                                                ? std::vector<std::string>{}
                                                : std::vector<std::string>{c.file});
    }
}

// The old file kept aside steps aside while the new one is written; when the write fails and a
// disk error given up on keeps the old one from taking its name back, it is whole under the
// temporary name and the pass counts the file as replaced, so that an undo puts it back.
TEST_F(WritePass, AnOldFileThatCannotTakeItsNameBackCountsAsReplaced) {
    source({"X.DAT"}, 3000);
    test::write_file(pc_.c / "OUT/X.DAT", "an older file");
    start_and_read(
        {"X.DAT"}, "Esc Esc",
        {"--fault", "write-fault:write:C:\\OUT\\X.DAT", "--fault", "12:rename:C:\\OUT\\X.$$$"});
    set_kinds();
    kzp::init_diskerr();
    kzp::init_error_handle("Abort scenario installation");
    EXPECT_EQ(kzp::write_files("C:\\OUT", b_.base, 1), 0);
    EXPECT_TRUE(kzp::failed_replaced);
    EXPECT_EQ(test::list_dir(pc_.c / "OUT"), (std::vector<std::string>{"X.$$$"}));
    EXPECT_EQ(out("OUT/X.$$$"), "an older file");
    const std::vector<test::dump> dumps = pc_.dumps();
    ASSERT_EQ(dumps.size(), 2u) << "only the two disk-error dialogs wait";
    EXPECT_TRUE(dumps[0].contains("Write error"));
    EXPECT_TRUE(dumps[1].contains("General failure 12"));
}

// A disk error during a write, with the program's own dialog: giving up stops the pass with no
// alert of its own, and the file it was writing is not left behind half-written (kept aside,
// the old one is whole under its name again; written in place, it is gone and counted as
// replaced); a retry that goes through lets the pass finish.
TEST_F(WritePass, ADiskErrorDuringAWriteStopsThePassWhenGivenUp) {
    struct answer_case {
        const char *keys;
        std::int16_t result;
        bool kept_aside;
    };
    for (const answer_case &ac : {answer_case{"Esc", 0, true}, answer_case{"Esc", 0, false},
                                  answer_case{"Enter", 1, false}}) {
        SCOPED_TRACE(std::string(ac.keys) + (ac.kept_aside ? ", kept aside" : ", in place"));
        test::transfer_pc pc;
        // X.DAT goes out in more than one DOS write.
        for (const char *n : {"TOP.DAT", "X.DAT", "S0.SSS"})
            test::write_file(pc.c / ("SRC/" + std::string(n)),
                             test::content(n, n[0] == 'X' ? 70000 : 300));
        test::write_file(pc.c / "OUT/X.DAT", "an older file");
        pc.start(ac.keys, {"--fault", "write-fault:write:*\\OUT\\X.DAT"});
        if (ac.kept_aside) set_kinds();
        kzp::init_diskerr();
        kzp::init_error_handle("Abort scenario installation");
        kzp::transfer_buffer b = test::make_buffer({"TOP.DAT", "X.DAT", "S0.SSS"});
        ASSERT_EQ(kzp::read_files(&b, "C:\\SRC", b.base, 3), 1);
        EXPECT_EQ(kzp::write_files("C:\\OUT", b.base, 3), ac.result);
        EXPECT_EQ(test::read_file(pc.c / "OUT/TOP.DAT"), test::content("TOP.DAT", 300));
        const std::vector<test::dump> dumps = pc.dumps();
        ASSERT_EQ(dumps.size(), 1u) << "only the disk-error dialog waits";
        EXPECT_TRUE(dumps[0].contains("Write error"));
        EXPECT_TRUE(dumps[0].contains("Abort scenario installation"));
        EXPECT_FALSE(dumps[0].contains("Copy error"));
        if (ac.result == 0 && ac.kept_aside) {
            // The old X.DAT whole under its name, and no half-written file still open beside it.
            EXPECT_EQ(test::list_dir(pc.c / "OUT"), (std::vector<std::string>{"TOP.DAT", "X.DAT"}));
            EXPECT_EQ(test::read_file(pc.c / "OUT/X.DAT"), "an older file");
            EXPECT_FALSE(kzp::failed_replaced);
        } else if (ac.result == 0) {
            EXPECT_EQ(test::list_dir(pc.c / "OUT"), (std::vector<std::string>{"TOP.DAT"}));
            EXPECT_TRUE(kzp::failed_replaced);
        } else {
            EXPECT_EQ(test::read_file(pc.c / "OUT/X.DAT"), test::content("X.DAT", 70000));
            EXPECT_EQ(test::read_file(pc.c / "OUT/S0.SSS"), test::content("S0.SSS", 300));
        }
    }
}

TEST_F(WritePass, APathLongerThanItsBufferStopsWithPathTooLong) {
    source({"TOP.DAT"}, 10);
    start_and_read({"TOP.DAT"}, "Esc");
    // 72 characters and "\TOP.DAT" make 80, one more than the buffer holds with its terminator.
    const std::string directory = "C:\\" + std::string(69, 'A');
    EXPECT_EQ(kzp::write_files(directory.c_str(), b_.base, 1), 0);
    const std::vector<test::dump> dumps = pc_.dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(dumps[0].contains("Copy error"));
    EXPECT_TRUE(dumps[0].contains("Path too long."));
}

TEST_F(WritePass, NoEntriesWriteNothingAndTakeTheBoxDown) {
    source({"TOP.DAT"}, 10);
    test::make_dir(pc_.c / "OUT");
    start_and_read({"TOP.DAT"}, "");
    const std::vector<std::uint16_t> screen = test::screen_cells();
    for (const std::int16_t count : {std::int16_t{0}, std::int16_t{-1}}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(kzp::write_files("C:\\OUT", b_.base, count), 1);
        EXPECT_TRUE(test::list_dir(pc_.c / "OUT").empty());
        EXPECT_TRUE(test::screen_cells() == screen);
        EXPECT_TRUE(pc::is_null(kzp::progress_box.saved));
        EXPECT_EQ(kzp::box_buffer_used, 0);
    }
}

} // namespace
