// The progress box as the passes leave it on the screen, and the transfer error alert.
#include "tests/support/screen_box.h"
#include "tests/transfer/transfer_pc.h"
#include "transfer/passes.h"
#include "ui/alert.h"

#include <gtest/gtest.h>

namespace {

std::string spaces(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

// A failed pass leaves its box up: a long name read or written first, then a short one that
// fails, shows what the status line keeps of the long one.
TEST(ProgressBox, ReadPassScreen) {
    test::transfer_pc pc;
    test::write_file(pc.c / "SS2/TRRPCK2.TBL", "table");
    pc.start("Esc");
    kzp::transfer_buffer b = test::make_buffer({"TRRPCK2.TBL", "TOP.DAT"});
    ASSERT_EQ(kzp::read_files(&b, "C:\\SS2", b.base, 2), 0);
    // Box at column 26, row 10, 33 by 6, its shadow one column right and one row down; the
    // heading at column 28 of row 12; "Reading TOP.DAT" from column 33 of row 13, blanks
    // from 48 to 57.
    EXPECT_TRUE(test::box_is(
        test::screen_text(), "Copying Scenario 2 to memory",
        {26, 10, 33, 6, {"", " Copying Scenario 2 to memory", spaces(6) + "Reading TOP.DAT", ""}}));
    for (int row = 10; row <= 15; ++row) {
        for (int col = 26; col <= 58; ++col)
            EXPECT_EQ(test::attr_at(col, row), kzp::attr_normal) << col << "," << row;
        EXPECT_EQ(test::attr_at(25, row), kzp::attr_background) << row;
    }
    const std::vector<test::dump> dumps = pc.dumps();
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_TRUE(dumps[0].contains("No files to copy."));
}

TEST(ProgressBox, WritePassScreen) {
    test::transfer_pc pc;
    test::write_file(pc.c / "SRC/TRRPCK2.TBL", "table");
    test::write_file(pc.c / "SRC/TOP.DAT", "scores");
    test::write_file(pc.c / "OUT/TOP.DAT", "kept");
    test::set_mode(pc.c / "OUT/TOP.DAT", 0444);
    pc.start("Esc");
    kzp::transfer_buffer b = test::make_buffer({"TRRPCK2.TBL", "TOP.DAT"});
    ASSERT_EQ(kzp::read_files(&b, "C:\\SRC", b.base, 2), 1);
    ASSERT_EQ(kzp::write_files("C:\\OUT", b.base, 2), 0);
    // "disk" is two characters shorter than "memory": the box is 31 wide at column 27; the
    // status line still starts at column 33, and its blanks run from 48 to 56.
    EXPECT_TRUE(test::box_is(
        test::screen_text(), "Copying Scenario 2 to disk",
        {27, 10, 31, 6, {"", " Copying Scenario 2 to disk", spaces(5) + "Writing TOP.DAT", ""}}));
}

TEST(ProgressBox, APassThatSucceedsGivesTheScreenBack) {
    test::transfer_pc pc;
    test::write_file(pc.c / "SRC/TOP.DAT", "scores");
    test::make_dir(pc.c / "OUT");
    pc.start("");
    const std::vector<std::uint16_t> before = test::screen_cells();
    kzp::transfer_buffer b = test::make_buffer({"TOP.DAT"});
    ASSERT_EQ(kzp::read_files(&b, "C:\\SRC", b.base, 1), 1);
    EXPECT_TRUE(test::screen_cells() == before);
    ASSERT_EQ(kzp::write_files("C:\\OUT", b.base, 1), 1);
    EXPECT_TRUE(test::screen_cells() == before);
    EXPECT_TRUE(pc::is_null(kzp::progress_box.saved));
    EXPECT_EQ(kzp::box_buffer_used, 0);
}

TEST(ProgressBox, NoActionBlanksTheStatusLine) {
    test::transfer_pc pc;
    pc.start("");
    kzp::copy_message1[0] = "Copying +";
    kzp::copy_message1[1] = "Top Scores to +";
    kzp::copy_message1[2] = "memory";
    // The box at column 26 of row 10, 33 by 6: its status line is its third row inside.
    const auto box_with = [](const std::string &status) {
        return test::expected_box{26, 10, 33, 6, {"", " Copying Top Scores to memory", status, ""}};
    };
    const std::string heading = "Copying Top Scores to memory";
    kzp::show_progress(kzp::action_reading, "TRRPCK2.TBL");
    EXPECT_TRUE(test::box_is(test::screen_text(), heading, box_with("      Reading TRRPCK2.TBL")));
    kzp::show_progress(kzp::action_none, nullptr);
    EXPECT_TRUE(test::box_is(test::screen_text(), heading, box_with("")));
    // A name that reaches the last column inside the frame, 57, is cleared up to it.
    kzp::show_progress(kzp::action_reading, "ABCDEFGHIJKLMNOPQ");
    EXPECT_TRUE(
        test::box_is(test::screen_text(), heading, box_with("      Reading ABCDEFGHIJKLMNOPQ")));
    kzp::show_progress(kzp::action_none, nullptr);
    EXPECT_TRUE(test::box_is(test::screen_text(), heading, box_with("")));
}

// Every failure of the passes: the message under "Copy error", only Esc to leave, the causes
// on F1. Enter, which would be Retry, does nothing.
TEST(TransferError, LeftOnlyWithEscAndShowsItsCausesOnF1) {
    struct error_case {
        std::int16_t code;
        const char *message;
        const char *cause; // the first line of the causes
    };
    for (const error_case &ec : {
             error_case{4, "No files to copy.", "All of the files on your disk"},
             error_case{5, "Disk Full.", "There is not enough room on your"},
             error_case{6, "Disk Full.", "There is not enough room on your"},
             error_case{7, "File too large.", "A file on your disk is larger"},
             error_case{8, "Read error.", "A file on your disk could not"},
             error_case{9, "Path too long.", "The name of the directory is"},
         }) {
        SCOPED_TRACE(ec.code);
        test::transfer_pc pc;
        pc.start("Enter F1 Esc Esc");
        const std::vector<std::uint16_t> before = test::screen_cells();
        EXPECT_EQ(kzp::transfer_error(ec.code), kzp::alert_refused);
        EXPECT_TRUE(test::screen_cells() == before);
        const std::vector<test::dump> dumps = pc.dumps();
        ASSERT_EQ(dumps.size(), 4u);
        for (const int shown : {0, 1, 3}) {
            SCOPED_TRACE(shown);
            const test::dump &d = dumps[static_cast<std::size_t>(shown)];
            EXPECT_TRUE(d.contains("Copy error"));
            EXPECT_TRUE(d.contains(ec.message));
            EXPECT_TRUE(d.contains("Esc-Quit copying files"));
            EXPECT_TRUE(d.contains("F1-Possible causes"));
            EXPECT_FALSE(d.contains("Retry"));
            EXPECT_FALSE(d.contains(ec.cause));
        }
        EXPECT_EQ(dumps[0].rows, dumps[1].rows) << "Enter changed the screen";
        EXPECT_TRUE(dumps[2].contains(ec.cause));
        EXPECT_TRUE(dumps[2].contains("Esc-Done"));
    }
}

} // namespace
