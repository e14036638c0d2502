// The read pass on real directories: where the bytes go, and each way the pass stops.
#include "dos/dskerr.h"
#include "dos/handlerr.h"
#include "tests/transfer/transfer_pc.h"
#include "transfer/passes.h"

#include <gtest/gtest.h>

namespace {

using test::entry;
using test::held;

// Kept as a signed 32-bit value, so the sums with the buffer's counts below stay signed instead of
// turning into size_t arithmetic.
constexpr std::int32_t entry_size = sizeof(kzp::file_entry);

// Different segment and offset pairs can name the same byte: 1000:0010 and 1001:0000 are both
// 10010 hex. The tests therefore compare places in the buffer as linear addresses, not as pairs.
std::uint32_t at(pc::far_ptr p) {
    return pc::linear(p);
}

// One PC and one buffer for the tests that need a single set-up. Tests that loop over cases make
// their own in each round, so that files, keys and dumps of one case cannot count in the next.
class ReadPass : public ::testing::Test {
  protected:
    test::transfer_pc pc_;
    kzp::transfer_buffer b_{};

    // The path is relative to the root of C: and takes forward slashes, because it names a file in
    // the host folder behind the drive.
    void put(const std::string &dos_path, const std::string &bytes) {
        test::write_file(pc_.c / dos_path, bytes);
    }
};

TEST_F(ReadPass, RunsOfOneListLieBackToBackInOneBuffer) {
    put("SS2/TOP.DAT", test::content("TOP.DAT", 10));
    put("SS2/MNAME.DAT", test::content("MNAME.DAT", 20));
    put("GAME/S0.SSS", "");
    put("GAME/S1.SSS", test::content("S1.SSS", 30));
    test::make_dir(pc_.c / "OUT");
    pc_.start("");
    b_ = test::make_buffer({"TOP.DAT", "MNAME.DAT", "S0.SSS", "S1.SSS"});
    // The list itself lies at the start of the block, so the first file's bytes begin right behind
    // its four entries.
    const std::uint32_t first = at(b_.base) + 4 * entry_size;
    ASSERT_EQ(b_.left, 140000 - 4 * entry_size);

    // The count of 2 covers only the first half of the list; the other two entries must keep their
    // marks until the second run.
    ASSERT_EQ(kzp::read_files(&b_, "C:\\SS2", b_.base, 2), 1);
    EXPECT_EQ(at(entry(b_, 0).data), first);
    EXPECT_EQ(entry(b_, 0).length, 10);
    EXPECT_EQ(at(entry(b_, 1).data), first + 10);
    EXPECT_EQ(entry(b_, 1).length, 20);
    EXPECT_EQ(at(b_.next), first + 30);
    EXPECT_EQ(b_.left, 140000 - 4 * entry_size - 30);
    EXPECT_TRUE(test::untouched(entry(b_, 2)));

    // The second run goes on behind the first, from an entry in the middle of the list.
    ASSERT_EQ(kzp::read_files(&b_, "\\GAME", kzp::entry_pointer(b_.base, 3), 2), 1);
    // entry_pointer counts from 1 and entry from 0, so the run that began at entry_pointer(base,
    // 3) fills entry(b_, 2) first.
    EXPECT_EQ(entry(b_, 2).length, 0);
    EXPECT_EQ(at(entry(b_, 2).data), first + 30);
    EXPECT_EQ(at(entry(b_, 3).data), at(entry(b_, 2).data)) << "an empty file takes no room";
    EXPECT_EQ(entry(b_, 3).length, 30);
    // 10 + 20 + 0 + 30 bytes: both runs together have moved next by 60, and left has fallen by the
    // same amount.
    EXPECT_EQ(at(b_.next), first + 60);
    EXPECT_EQ(b_.left, 140000 - 4 * entry_size - 60);
    // size keeps the whole room behind the list; reading lowers only left.
    EXPECT_EQ(b_.size, 140000 - 4 * entry_size);

    // A normalised pointer has an offset below 16, so nearly 64 KB can be reached from it before
    // the offset wraps round to the start of the segment.
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(entry(b_, i).data.off, 16) << "entry " << i << " is not normalised";
    EXPECT_LT(b_.next.off, 16);
    EXPECT_EQ(held(entry(b_, 0)), test::content("TOP.DAT", 10));
    EXPECT_EQ(held(entry(b_, 1)), test::content("MNAME.DAT", 20));
    EXPECT_EQ(held(entry(b_, 3)), test::content("S1.SSS", 30));

    // Written whole, the four files come out as they went in.
    ASSERT_EQ(kzp::write_files("C:\\OUT", b_.base, 4), 1);
    EXPECT_EQ(test::list_dir(pc_.c / "OUT"),
              (std::vector<std::string>{"MNAME.DAT", "S0.SSS", "S1.SSS", "TOP.DAT"}));
    EXPECT_EQ(test::read_file(pc_.c / "OUT/TOP.DAT"), test::content("TOP.DAT", 10));
    EXPECT_EQ(test::read_file(pc_.c / "OUT/MNAME.DAT"), test::content("MNAME.DAT", 20));
    EXPECT_EQ(test::read_file(pc_.c / "OUT/S0.SSS"), "");
    EXPECT_EQ(test::read_file(pc_.c / "OUT/S1.SSS"), test::content("S1.SSS", 30));
}

TEST_F(ReadPass, FilesAcrossSegmentBoundariesAreReadWhole) {
    // The second file starts 17 bytes in and runs over two 64 KB boundaries of the block.
    const std::string big = test::content("W2.WLD", 139000);
    // 17 bytes are one 16-byte paragraph and one byte more, so the big file does not start a whole
    // number of paragraphs behind the list. Its 139000 bytes exceed 2 * 65536 = 131072, so it
    // crosses two boundaries wherever the block lies.
    put("TOP.DAT", test::content("TOP.DAT", 17));
    put("W2.WLD", big);
    test::make_dir(pc_.c / "OUT");
    pc_.start("");
    b_ = test::make_buffer({"TOP.DAT", "W2.WLD"});
    ASSERT_EQ(kzp::read_files(&b_, "C:\\", b_.base, 2), 1);
    EXPECT_EQ(entry(b_, 1).length, 139000);
    EXPECT_EQ(at(entry(b_, 1).data), at(b_.base) + 2 * entry_size + 17);
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 139000 bytes.
    EXPECT_TRUE(held(entry(b_, 1)) == big);
    EXPECT_EQ(b_.left, 140000 - 2 * entry_size - 17 - 139000);
    ASSERT_EQ(kzp::write_files("\\OUT", b_.base, 2), 1);
    EXPECT_TRUE(test::read_file(pc_.c / "OUT/W2.WLD") == big);
}

TEST_F(ReadPass, DirectoriesJoinWithOneSeparator) {
    struct join_case {
        const char *directory;
        const char *folder; // where the file lies on C:
    };
    // The root and a folder, each with and without the drive, one with a closing backslash, and
    // last a relative name, which is found from the current directory, here the root of C:.
    for (const join_case &jc :
         {join_case{"C:\\", ""}, join_case{"\\", ""}, join_case{"\\SS2", "SS2/"},
          join_case{"C:\\SS2\\", "SS2/"}, join_case{"SS2", "SS2/"}}) {
        SCOPED_TRACE(jc.directory);
        test::transfer_pc pc;
        test::write_file(pc.c / (std::string(jc.folder) + "TOP.DAT"), "scores");
        pc.start("");
        kzp::transfer_buffer b = test::make_buffer({"TOP.DAT"});
        ASSERT_EQ(kzp::read_files(&b, jc.directory, b.base, 1), 1);
        EXPECT_EQ(held(entry(b, 0)), "scores");
    }
}

TEST_F(ReadPass, ASourceThatCannotBeOpenedStopsWithNoFilesToCopy) {
    struct missing_case {
        const char *what;
        const char *directory;
        bool folder_exists;
    };
    for (const missing_case &mc : {missing_case{"missing file", "C:\\SS2", true},
                                   missing_case{"missing directory", "C:\\NOWHERE", false}}) {
        SCOPED_TRACE(mc.what);
        test::transfer_pc pc;
        if (mc.folder_exists) {
            test::write_file(pc.c / "SS2/TOP.DAT", "scores");
            test::write_file(pc.c / "SS2/MNAME.DAT", "name");
        }
        pc.start("Esc");
        kzp::transfer_buffer b = test::make_buffer({"TOP.DAT", "MNAME.DAT", "S0.SSS", "S1.SSS"});
        const kzp::transfer_buffer before = b;
        EXPECT_EQ(kzp::read_files(&b, mc.directory, b.base, 4), 0);
        // The index of the first entry whose file cannot be opened. With the folder there, TOP.DAT
        // and MNAME.DAT are read and S0.SSS, entry 2, stops the pass; without it the very first
        // file does.
        const int failed_at = mc.folder_exists ? 2 : 0;
        for (int i = 0; i < failed_at; ++i)
            EXPECT_FALSE(test::untouched(entry(b, i))) << "entry " << i;
        for (int i = failed_at; i < 4; ++i)
            EXPECT_TRUE(test::untouched(entry(b, i))) << "entry " << i;
        // A pass that fails leaves next and left as they were before it, even when it has read
        // some files. The entries it filled still point into that room, so the next read into the
        // buffer goes over their bytes.
        EXPECT_EQ(at(b.next), at(before.next));
        EXPECT_EQ(b.left, before.left);
        const std::vector<test::dump> dumps = pc.dumps();
        ASSERT_EQ(dumps.size(), 1u);
        EXPECT_TRUE(dumps[0].contains("Copy error"));
        EXPECT_TRUE(dumps[0].contains("No files to copy."));
    }
}

// The room left: a file that fills it exactly is read, one byte more stops the pass rather
// than keep a cut-down copy that would be written back as the file.
TEST_F(ReadPass, AFileLongerThanTheRoomLeftStopsWithFileTooLarge) {
    struct room_case {
        std::vector<std::size_t> lengths;
        std::int16_t result;
        int filled; // entries read before the pass stopped
    };
    const std::vector<std::string> names = {"TOP.DAT", "MNAME.DAT", "S0.SSS"};
    // Traced with 100 bytes of room: 60 leaves 40, which a file of 40 fills exactly and one of 41
    // does not fit. With nothing left, an empty file still passes and a file of one byte stops the
    // pass. A first file of 101 stops it with no entry filled.
    for (const room_case &rc :
         {room_case{{60, 40}, 1, 2}, room_case{{60, 40, 0}, 1, 3}, room_case{{60, 41}, 0, 1},
          room_case{{101}, 0, 0}, room_case{{60, 40, 1}, 0, 2}}) {
        SCOPED_TRACE(::testing::PrintToString(rc.lengths));
        test::transfer_pc pc;
        for (std::size_t i = 0; i < rc.lengths.size(); ++i)
            test::write_file(pc.c / names[i], test::content(names[i], rc.lengths[i]));
        pc.start("Esc");
        kzp::transfer_buffer b = test::make_buffer(names);
        // Only the counts shrink; the block behind them keeps its full size. The pass has to go by
        // left, and the copy in before is taken after this so that it holds the reduced values.
        b.size = b.left = 100;
        const kzp::transfer_buffer before = b;
        // Counted from the lengths, not the names: the list has three entries in each case, and
        // those past the count must stay untouched.
        const auto count = static_cast<std::int16_t>(rc.lengths.size());
        EXPECT_EQ(kzp::read_files(&b, "C:\\", b.base, count), rc.result);
        for (int i = 0; i < rc.filled; ++i)
            EXPECT_EQ(held(entry(b, i)), test::content(names[i], rc.lengths[i]));
        for (int i = rc.filled; i < 3; ++i)
            EXPECT_TRUE(test::untouched(entry(b, i))) << "entry " << i;
        const std::vector<test::dump> dumps = pc.dumps();
        if (rc.result == 1) {
            EXPECT_EQ(b.left, 0);
            EXPECT_EQ(at(b.next), at(before.next) + 100);
            // The empty file comes after the room is used up, so its data pointer equals next, one
            // past the last byte read.
            if (rc.filled == 3) {
                EXPECT_EQ(at(entry(b, 2).data), at(b.next))
                    << "an empty last file points at the end";
            }
            EXPECT_TRUE(dumps.empty());
        } else {
            EXPECT_EQ(at(b.next), at(before.next));
            EXPECT_EQ(b.left, 100);
            ASSERT_EQ(dumps.size(), 1u);
            EXPECT_TRUE(dumps[0].contains("Copy error"));
            EXPECT_TRUE(dumps[0].contains("File too large."));
        }
    }
}

TEST_F(ReadPass, AReadEndedByADosErrorStopsWithReadError) {
    put("TOP.DAT", "scores");
    put("X.DAT", test::content("X.DAT", 5000));
    put("S0.SSS", "scenario");
    // The PC's own handler answers Fail: the read call fails with an error, no dialog.
    pc_.start("Esc", {"--fault", "read-fault:read:*X.DAT"});
    b_ = test::make_buffer({"TOP.DAT", "X.DAT", "S0.SSS"});
    const kzp::transfer_buffer before = b_;
    EXPECT_EQ(kzp::read_files(&b_, "C:\\", b_.base, 3), 0);
    EXPECT_EQ(held(entry(b_, 0)), "scores");
    EXPECT_TRUE(test::untouched(entry(b_, 1)));
    EXPECT_TRUE(test::untouched(entry(b_, 2)));
    EXPECT_EQ(at(b_.next), at(before.next));
    EXPECT_EQ(b_.left, before.left);
    // The flag stays 0 because the program's own disk-error dialog was not installed here and
    // nobody gave up in it. The pass then reports the failure with its own alert.
    EXPECT_EQ(kzp::critical_error, 0);
    const std::vector<test::dump> dumps = pc_.dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(dumps[0].contains("Copy error"));
    EXPECT_TRUE(dumps[0].contains("Read error."));
}

TEST_F(ReadPass, APathLongerThanItsBufferStopsWithPathTooLong) {
    // 71 characters of directory: with "\TOP.DAT" the path is 79, the most its 80 bytes hold
    // with the terminator; with "\TRRPCK2.TBL" it would be 83.
    std::string dos_dir = "C:";
    std::string host_dir;
    // DOS names have at most 8 characters before the dot, so the length has to come from nesting:
    // "C:" is 2, seven times "\DIRECTOn" is 63, and "\ABCDE" is 6, together 71.
    for (int i = 1; i <= 7; ++i) {
        const std::string name = "DIRECTO" + std::to_string(i);
        dos_dir += "\\" + name;
        host_dir += name + "/";
    }
    dos_dir += "\\ABCDE";
    host_dir += "ABCDE/";
    ASSERT_EQ(dos_dir.size(), 71u);
    put(host_dir + "TOP.DAT", "scores");
    put(host_dir + "TRRPCK2.TBL", "table");
    pc_.start("Esc");
    // The closing backslash makes the directory 72 characters, but no second separator is added,
    // so the path is 79 either way. The count of 1 keeps the longer name out of these two passes.
    for (const std::string &directory : {dos_dir, dos_dir + "\\"}) {
        SCOPED_TRACE(directory);
        b_ = test::make_buffer({"TOP.DAT", "TRRPCK2.TBL"});
        EXPECT_EQ(kzp::read_files(&b_, directory.c_str(), b_.base, 1), 1);
        EXPECT_EQ(held(entry(b_, 0)), "scores");
    }
    b_ = test::make_buffer({"TOP.DAT", "TRRPCK2.TBL"});
    const kzp::transfer_buffer before = b_;
    // The same directory with both entries: the first path still fits, so its file is read before
    // the second one stops the pass.
    EXPECT_EQ(kzp::read_files(&b_, dos_dir.c_str(), b_.base, 2), 0);
    EXPECT_EQ(held(entry(b_, 0)), "scores");
    EXPECT_TRUE(test::untouched(entry(b_, 1)));
    EXPECT_EQ(b_.left, before.left);
    const std::vector<test::dump> dumps = pc_.dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(dumps[0].contains("Copy error"));
    EXPECT_TRUE(dumps[0].contains("Path too long."));
}

// A disk error during a read, with the program's own dialog: giving up stops the pass with no
// alert of its own and nothing recorded; a retry that goes through lets it finish.
TEST_F(ReadPass, ADiskErrorDuringAReadStopsThePassWhenGivenUp) {
    struct answer_case {
        const char *keys;
        std::int16_t result;
    };
    for (const answer_case &ac : {answer_case{"Esc", 0}, answer_case{"Enter", 1}}) {
        SCOPED_TRACE(ac.keys);
        test::transfer_pc pc;
        test::write_file(pc.c / "SS2/TOP.DAT", "scores");
        test::write_file(pc.c / "SS2/X.DAT", test::content("X.DAT", 3000));
        test::write_file(pc.c / "SS2/S0.SSS", "scenario");
        pc.start(ac.keys, {"--fault", "read-fault:read:*X.DAT"});
        // These two calls put the program's dialog in place of the PC's own handler, and the text
        // given here is what the dialog shows for giving up.
        kzp::init_diskerr();
        kzp::init_error_handle("Abort scenario installation");
        kzp::transfer_buffer b = test::make_buffer({"TOP.DAT", "X.DAT", "S0.SSS"});
        const kzp::transfer_buffer before = b;
        EXPECT_EQ(kzp::read_files(&b, "C:\\SS2", b.base, 3), ac.result);
        EXPECT_EQ(held(entry(b, 0)), "scores");
        const std::vector<test::dump> dumps = pc.dumps();
        ASSERT_EQ(dumps.size(), 1u) << "only the disk-error dialog waits";
        EXPECT_TRUE(dumps[0].contains("Read error"));
        EXPECT_TRUE(dumps[0].contains("Abort scenario installation"));
        // This check tells the two boxes apart: the transfer alert's "Read error." would also
        // satisfy the search for "Read error" above.
        EXPECT_FALSE(dumps[0].contains("Copy error"));
        if (ac.result == 0) {
            // Giving up sets the flag, and the pass ends on it without an alert, since the user
            // has already answered a dialog.
            EXPECT_EQ(kzp::critical_error, 1);
            EXPECT_TRUE(test::untouched(entry(b, 1)));
            EXPECT_TRUE(test::untouched(entry(b, 2)));
            EXPECT_EQ(at(b.next), at(before.next));
            EXPECT_EQ(b.left, before.left);
        } else {
            EXPECT_EQ(held(entry(b, 1)), test::content("X.DAT", 3000));
            EXPECT_EQ(held(entry(b, 2)), "scenario");
        }
    }
}

TEST_F(ReadPass, AGiveUpLeftFromEarlierStopsAfterTheFirstRead) {
    put("TOP.DAT", "scores");
    put("MNAME.DAT", "name");
    pc_.start("");
    b_ = test::make_buffer({"TOP.DAT", "MNAME.DAT"});
    // The pass does not clear this flag when it starts. A 1 left from before makes it fail
    // although both files can be read, and not even the first entry is recorded, so the flag has
    // to be 0 before a new pass.
    kzp::critical_error = 1;
    EXPECT_EQ(kzp::read_files(&b_, "C:\\", b_.base, 2), 0);
    EXPECT_TRUE(test::untouched(entry(b_, 0)));
    EXPECT_TRUE(test::untouched(entry(b_, 1)));
    // No alert either: the pass takes the flag as an error already shown.
    EXPECT_TRUE(pc_.dumps().empty());
}

TEST_F(ReadPass, NoEntriesReadNothingAndTakeTheBoxDown) {
    put("TOP.DAT", "scores");
    pc_.start("");
    const std::vector<std::uint16_t> screen = test::screen_cells();
    // Zero and a negative count both mean an empty run, which counts as success. The casts give
    // the list the one type the loop needs.
    for (const std::int16_t count : {std::int16_t{0}, std::int16_t{-1}}) {
        SCOPED_TRACE(count);
        b_ = test::make_buffer({"TOP.DAT"});
        const kzp::transfer_buffer before = b_;
        EXPECT_EQ(kzp::read_files(&b_, "C:\\", b_.base, count), 1);
        EXPECT_TRUE(test::untouched(entry(b_, 0)));
        EXPECT_EQ(at(b_.next), at(before.next));
        EXPECT_EQ(b_.left, before.left);
        EXPECT_TRUE(test::screen_cells() == screen);
        // With the box down, its pointer to the saved screen is null and no part of the box buffer
        // is still in use.
        EXPECT_TRUE(pc::is_null(kzp::progress_box.saved));
        EXPECT_EQ(kzp::box_buffer_used, 0);
    }
}

} // namespace
