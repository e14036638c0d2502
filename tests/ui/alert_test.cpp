// The alert dialog: its geometry, its keys, its three forms.
#include "tests/ui/screen.h"

#include "tests/support/screen_box.h"
#include "tests/support/test_pc.h"
#include "ui/alert.h"
#include "ui/boxes.h"
#include "ui/disp.h"

#include <gtest/gtest.h>

namespace {

using ui_test::rep;
using ui_test::sp;

// Each line list ends in nullptr because no count is passed along with it. An alert sizes and
// centres its frame from these texts, so changing a word here can move the columns and widths
// expected below.
const char *const insert_lines[] = {"Please insert the Scenario Installation",
                                    "Disk into the current drive.", nullptr};
const char *const disk_error[] = {"Disk Error", "Drive not ready", nullptr};
// These rows are handed over as the help text behind F1, not as an alert's message. At three rows
// they leave nothing to scroll.
const char *const not_ready_causes[] = {"Usually this error occurs because",
                                        "the disk drive door was left open",
                                        "or there was no disk in the drive.", nullptr};
// The longer row has 25 characters. A frame without a footer is 5 wider than its text, hence 30,
// and the saved area is 31 with the shadow.
const char *const please_wait[] = {"Please wait while DOS", "recovers from this error.", nullptr};

// The frame 59 wide at column 11 of row 8, its text from column 21.
const test::expected_box installation_alert = {
    11,
    8,
    59,
    8,
    {
        "",
        sp(9) + "Please insert the Scenario Installation",
        sp(9) + "Disk into the current drive.",
        "",
        rep("─", 57),
        " Esc-Cancel the install!" + sp(8) + "◄─┘Go ahead with install",
    }};

// draw_alert only paints and fills the record, so no keys are queued. The footer sets the width
// here: 1 space, 23 for the Esc choice, 8 spaces, 24 for the Enter choice and 1 space make 57, and
// the two borders bring it to 59.
TEST(Alert, TheInstallationDiskAlertCellForCell) {
    ui_test::start_screen();
    kzp::box_record box = {};
    kzp::draw_alert(&box, insert_lines, "Cancel the install!", nullptr, "Go ahead with install");
    EXPECT_TRUE(test::box_is(test::screen_text(), "Disk into the current", installation_alert));
    ui_test::attr_map attrs;
    // The top row has no shadow, rows 9 to 15 are one cell wider for the shadow on the right, and
    // the shadow row 16 starts one column in. Cells (70,8) and (11,16) of the saved area therefore
    // keep the background.
    attrs.run(11, 8, 59).block(11, 9, 15, 60).run(12, 16, 59);
    EXPECT_ATTRS(attrs);
    EXPECT_EQ(box.x, 11);
    EXPECT_EQ(box.y, 8);
    // The record covers frame and shadow together, one column and one row more than the 59 by 8
    // frame. This is the area restore_box has to put back.
    EXPECT_EQ(box.width, 60);
    EXPECT_EQ(box.height, 9);
}

TEST(Alert, TheDiskErrorAlertWithAllThreeChoices) {
    ui_test::start_screen();
    kzp::box_record box = {};
    kzp::draw_alert(&box, disk_error, "Abort scenario installation", "Possible causes", "Retry");
    EXPECT_TRUE(test::box_is(test::screen_text(), "Drive not ready",
                             {7,
                              8,
                              66,
                              8,
                              {
                                  "",
                                  sp(25) + "Disk Error",
                                  sp(25) + "Drive not ready",
                                  "",
                                  rep("─", 64),
                                  " Esc-Abort scenario installation  F1-Possible causes   ◄─┘Retry",
                              }}));
    ui_test::attr_map attrs;
    // The same shape as the two-choice alert, with the frame 66 wide: the three choices and their
    // gaps fill 64 columns inside the borders.
    attrs.run(7, 8, 66).block(7, 9, 15, 67).run(8, 16, 66);
    EXPECT_ATTRS(attrs);
}

TEST(Alert, AHeldNoticeStaysInTheCallersRecord) {
    ui_test::start_screen(); // no keys: the notice must not wait for one
    kzp::box_record held = {};
    // With no choices to offer, alert returns at once, and its result is the same value that Esc
    // gives.
    EXPECT_EQ(kzp::alert(please_wait, &held), kzp::alert_refused);
    EXPECT_TRUE(test::box_is(test::screen_text(), "Please wait", test::waiting_notice));
    EXPECT_EQ(held.x, 25);
    EXPECT_EQ(held.y, 9);
    EXPECT_EQ(held.width, 31);
    EXPECT_EQ(held.height, 7);
    EXPECT_FALSE(pc::is_null(held.saved));
    // Two bytes a cell, character and attribute: 31 * 7 * 2 = 434.
    EXPECT_EQ(kzp::box_buffer_used, 31 * 7 * 2);
    // Restoring must come first: free_box clears the saved pointer, and a record without one
    // leaves the screen as it is.
    kzp::restore_box(&held);
    kzp::free_box(&held);
    EXPECT_SCREEN(std::vector<std::string>{});
    EXPECT_EQ(kzp::box_buffer_used, 0);
}

TEST(Alert, ANoticeStaysOnTheScreenAndIsForgotten) {
    ui_test::start_screen();
    const char *const invalid[] = {"Disk Error", "Invalid drive specified", nullptr};
    // Without a caller's record nobody can take the notice down later, so its saved area is
    // released at once while its cells stay on the screen.
    EXPECT_EQ(kzp::alert(invalid, nullptr, nullptr, nullptr, nullptr), kzp::alert_refused);
    EXPECT_EQ(kzp::box_buffer_used, 0);
    // Taken with the notice showing, so the comparison at the end fails if the later box wipes out
    // any of it.
    const std::vector<std::uint16_t> with_notice = test::screen_cells();
    // The frame is 28 wide at column 26, row 9; the text starts at column 29 of row 11.
    EXPECT_EQ(test::char_at(26, 9), 0xDA);
    // Text starts three columns into the frame, 26 + 3 = 29. The 23 characters of the second row
    // then end at column 51.
    EXPECT_EQ(test::char_at(29, 11), 'D');
    EXPECT_EQ(test::char_at(29, 12), 'I');
    EXPECT_EQ(test::char_at(51, 12), 'd');
    // A later box saves and restores the screen with the notice on it.
    kzp::box_record over = {};
    // With its shadow this box spans columns 20 to 50 and rows 8 to 16, so it covers only part of
    // the notice.
    kzp::disp_box(&over, 20, 8, 30, 8);
    kzp::restore_box(&over);
    kzp::free_box(&over);
    EXPECT_EQ(test::screen_cells(), with_notice);
}

TEST(Alert, AnEmptyNoticeIsTheSmallestAlert) {
    ui_test::start_screen();
    const char *const empty[] = {nullptr};
    EXPECT_EQ(kzp::alert(empty, nullptr, nullptr, nullptr, nullptr), kzp::alert_refused);
    // No message rows leave two blank rows between the borders, a height of 4. The width stops at
    // 19, and an odd remainder goes to the left: 80 - 19 = 61, so the frame starts at column 31.
    EXPECT_TRUE(test::box_is(test::screen_text(), "", {31, 10, 19, 4, {"", ""}}));
}

TEST(Alert, AMessageWiderThanItsFooterStartsThreeColumnsIn) {
    ui_test::start_screen();
    // At 50 characters the message outgrows the footer, and the frame is 50 + 5 = 55 wide. Inside
    // are two spaces before the text and one after it.
    const std::string message = "Copy the new scenarios onto the game disks, please";
    const char *const lines[] = {message.c_str(), nullptr};
    kzp::box_record box = {};
    kzp::draw_alert(&box, lines, nullptr, nullptr, "OK");
    EXPECT_TRUE(
        test::box_is(test::screen_text(), message,
                     {13, 9, 55, 7, {"", "  " + message, "", rep("─", 53), sp(47) + "◄─┘OK"}}));
}

// One dialog and the keys typed at it. A null label means that choice is not offered; F1 needs
// both its label and the help text, which is why the two are set separately.
struct key_case {
    const char *name;
    const char *esc, *f1, *enter;
    bool help;
    const char *keys;
    // 1 when Enter ended the dialog, 0xFF when Esc did.
    std::uint8_t result;
    // Counts waits, not openings: "F1 Down Esc Enter" opens the viewer once but waits in it twice,
    // before Down and before Esc.
    int help_shown; // waits with the help viewer on the screen
};

// Keys a dialog does not offer are passed over without a trace; the last key of each case
// is the one that ends it, so a key taken wrongly leaves the dialog waiting on no keys.
const key_case key_cases[] = {
    {"Enter accepts", "Quit", "Possible causes", "Retry", true, "Enter", 1, 0},
    {"Esc refuses", "Quit", "Possible causes", "Retry", true, "Esc", 0xFF, 0},
    {"other keys are ignored", "Quit", nullptr, "Retry", false, "a Space Down Up Tab F2 Esc", 0xFF,
     0},
    {"only Enter", nullptr, nullptr, "Retry", true, "Esc F1 Esc Enter", 1, 0},
    {"only Esc", "Quit", nullptr, nullptr, true, "Enter F1 Enter Esc", 0xFF, 0},
    {"F1 without help", "Quit", "Possible causes", "Retry", false, "F1 F1 Enter", 1, 0},
    {"help without F1 label", "Quit", nullptr, "Retry", true, "F1 Esc", 0xFF, 0},
    {"F1 opens the help", "Quit", "Possible causes", "Retry", true, "F1 Esc F1 Enter Enter", 1, 2},
    {"F1 with Enter only", nullptr, "Possible causes", "Retry", true, "F1 Down Esc Enter", 1, 2},
};

TEST(Alert, KeysAnswerOnlyTheChoicesOffered) {
    for (const key_case &c : key_cases) {
        SCOPED_TRACE(c.name);
        ui_test::wait_dumps dumps;
        ui_test::start_screen(c.keys, dumps.options());
        // Over a blank screen a faulty restore could pass unnoticed; the pattern makes misplaced
        // cells show.
        ui_test::paint_pattern();
        const std::vector<std::uint16_t> before = test::screen_cells();
        EXPECT_EQ(kzp::alert(disk_error, c.esc, c.f1, c.enter, c.help ? not_ready_causes : nullptr),
                  c.result);
        EXPECT_EQ(test::screen_cells(), before);
        EXPECT_EQ(kzp::box_buffer_used, 0);
        EXPECT_EQ(kzp::disp_attr, kzp::attr_normal);
        int help_shown = 0;
        // "Esc-Done" is the help viewer's own footer and appears in none of the alert labels, so
        // it tells the two kinds of dump apart.
        for (const test::dump &d : dumps.read()) help_shown += d.contains("Esc-Done") ? 1 : 0;
        EXPECT_EQ(help_shown, c.help_shown);
    }
}

TEST(Alert, KeysTypedAheadAnswerTheAlertsInTurn) {
    // Esc ends the first alert, F1 and Enter go to the second, and the last Enter to the third. An
    // alert that dropped waiting keys or read one too many would upset the answers after it.
    ui_test::start_screen("Esc F1 Enter Enter");
    EXPECT_EQ(
        kzp::alert(insert_lines, "Cancel the install!", nullptr, "Go ahead with install", nullptr),
        kzp::alert_refused);
    // F1 is passed over here as it was typed before this alert: no F1 choice.
    EXPECT_EQ(
        kzp::alert(insert_lines, "Cancel the install!", nullptr, "Go ahead with install", nullptr),
        kzp::alert_enter);
    EXPECT_EQ(kzp::alert(insert_lines, nullptr, nullptr, "Go ahead with install", nullptr),
              kzp::alert_enter);
}

TEST(Alert, F1OpensTheHelpAtItsFirstPageEachTime) {
    ui_test::wait_dumps dumps;
    // Seven keys give seven dumps, each taken before its key is read: d[0] is the alert waiting
    // for F1, d[1] the help waiting for PgDn, and so on to d[6], the alert waiting for the final
    // Enter. The Enter before that only closes the help.
    ui_test::start_screen("F1 PgDn Esc F1 Down Enter Enter", dumps.options());
    std::vector<std::string> storage;
    // Counting from 101 keeps the rows equally long and stops one row's number from being the
    // start of another's.
    for (int i = 1; i <= 15; ++i)
        storage.push_back("Cause number " + std::to_string(100 + i) + ", with words to make 40.");
    std::vector<const char *> help;
    // Pointers are collected only after storage is complete, since a growing vector may move its
    // strings and leave earlier pointers dangling.
    for (const std::string &s : storage) help.push_back(s.c_str());
    help.push_back(nullptr);
    ASSERT_EQ(storage[0].size(), 40u);

    EXPECT_EQ(kzp::alert(disk_error, nullptr, "Possible causes", "Retry", help.data()),
              kzp::alert_enter);
    const std::vector<test::dump> d = dumps.read();
    // An assertion that ends the test, because the checks below index up to d[6].
    ASSERT_EQ(d.size(), 7u);
    // The alert, the help's first page, its second, the alert as it was, the first page again.
    EXPECT_TRUE(d[0].contains("Drive not ready"));
    EXPECT_FALSE(d[0].contains("Cause number"));
    EXPECT_TRUE(d[1].contains("Cause number 101"));
    EXPECT_TRUE(d[2].contains("Cause number 111"));
    EXPECT_FALSE(d[2].contains("Cause number 101"));
    // Text and attributes are both compared, so a highlight left behind by the help would show as
    // well.
    EXPECT_EQ(d[3].rows, d[0].rows);
    EXPECT_EQ(d[3].attrs, d[0].attrs);
    EXPECT_EQ(d[4].rows, d[1].rows);
    EXPECT_EQ(d[4].attrs, d[1].attrs);
    EXPECT_TRUE(d[5].contains("Cause number 102")); // Down scrolled the reopened help
    EXPECT_EQ(d[6].rows, d[0].rows);
    EXPECT_SCREEN(std::vector<std::string>{});
}

} // namespace
