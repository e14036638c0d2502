// Text that does not fit the screen. The callers keep every dialog on the 80x25 screen; when
// one does not, a debug build stops on an assertion, and no build writes anywhere but the
// screen's own cells, nor leaves anything behind once the dialog is taken down.
#include "tests/ui/screen.h"

#include "dos/util.h"
#include "platform/pc.h"
#include "tests/support/test_pc.h"
#include "ui/alert.h"
#include "ui/boxes.h"
#include "ui/disp.h"
#include "ui/menu.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using ui_test::rep;
using ui_test::sp;

// A line list that owns its texts; the list of pointers is made afresh for each use, so that
// a copy points at its own strings.
struct text {
    std::vector<std::string> rows;
    mutable std::vector<const char *> list;
    text(int count, int width, char fill = 'w') {
        for (int i = 0; i < count; ++i) {
            std::string row = "row " + std::to_string(i + 1) + " ";
            row.resize(static_cast<std::size_t>(width), fill);
            rows.push_back(row);
        }
    }
    kzp::line_list lines() const {
        list.clear();
        for (const std::string &r : rows) list.push_back(r.c_str());
        list.push_back(nullptr);
        return list.data();
    }
};

// A block of conventional memory next to the box buffer, filled with a pattern, to see that
// nothing is written beyond the areas the boxes own.
struct canary {
    pc::far_ptr block = kzp::halloc(256);
    bool intact() const {
        const std::uint8_t *b = pc::memory_at(block);
        for (int i = 0; i < 256; ++i)
            if (b[i] != 0xA5) return false;
        return true;
    }
    canary() { std::memset(pc::memory_at(block), 0xA5, 256); }
};

TEST(Clipping, TheLargestAlertFillsTheScreenToItsLastCell) {
    ui_test::start_screen("Enter");
    const canary guard;
    const text message(18, 73); // 18 rows with labels, 73 wide: w 78, h 24
    kzp::box_record box = {};
    kzp::draw_alert(&box, message.lines(), "Cancel", nullptr, "OK");
    std::vector<std::string> rows(25);
    rows[0] = sp(1) + "┌" + rep("─", 76) + "┐";
    rows[1] = sp(1) + "│" + sp(76) + "│█";
    for (int i = 0; i < 18; ++i)
        rows[static_cast<std::size_t>(2 + i)] =
            sp(1) + "│  " + message.rows[static_cast<std::size_t>(i)] + " │█";
    rows[20] = sp(1) + "│" + sp(76) + "│█";
    rows[21] = sp(1) + "├" + rep("─", 76) + "┤█";
    rows[22] = sp(1) + "│ Esc-Cancel" + sp(59) + "◄─┘OK │█";
    rows[23] = sp(1) + "└" + rep("─", 76) + "┘█";
    rows[24] = sp(2) + rep("▀", 78);
    EXPECT_SCREEN(rows);
    kzp::restore_box(&box);
    kzp::free_box(&box);
    EXPECT_SCREEN(std::vector<std::string>{});
    EXPECT_EQ(kzp::alert(message.lines(), "Cancel", nullptr, "OK", nullptr), kzp::alert_enter);
    EXPECT_TRUE(guard.intact());
}

TEST(Clipping, TheWidestHelpTextReachesTheLastColumn) {
    ui_test::wait_dumps dumps;
    ui_test::start_screen("Esc", dumps.options());
    const canary guard;
    const text help(10, 71); // w 79 at column 0
    kzp::disp_help(help.lines());
    std::vector<std::string> rows(25);
    rows[4] = "┌" + rep("─", 77) + "┐";
    rows[5] = "│" + sp(77) + "│█";
    for (int i = 0; i < 10; ++i)
        rows[static_cast<std::size_t>(6 + i)] =
            "│   " + help.rows[static_cast<std::size_t>(i)] + "   │█";
    rows[16] = "│" + sp(77) + "│█";
    rows[17] = "├" + rep("─", 77) + "┤█";
    rows[18] = "│ Esc-Done" + sp(68) + "│█";
    rows[19] = "└" + rep("─", 77) + "┘█";
    rows[20] = sp(1) + rep("▀", 79);
    const std::vector<test::dump> d = dumps.read();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_DUMP(d[0], rows);
    EXPECT_SCREEN(std::vector<std::string>{});
    EXPECT_TRUE(guard.intact());
}

TEST(Clipping, WritesThatEndOnTheLastCellGoNoFurther) {
    ui_test::start_screen();
    kzp::disp_putstr("abc", 77, 3); // ends on column 79: row 4 stays as it was
    kzp::disp_fill('=', 0, 24, 80); // the whole last row
    kzp::disp_putch('#', 79, 23);
    std::vector<std::string> rows(25);
    rows[3] = sp(77) + "abc";
    rows[23] = sp(79) + "#";
    rows[24] = std::string(80, '=');
    EXPECT_SCREEN(rows);
}

// What callers must not do, each drawn over a screen of its own.
struct bad_case {
    const char *name;
    text message;
    const char *esc, *f1, *enter;
};

std::vector<bad_case> bad_alerts() {
    static const std::string label200(200, 'L');
    std::vector<bad_case> cases;
    cases.push_back({"a row of 74", text(2, 74), "Quit", nullptr, "OK"});
    cases.push_back({"19 rows with labels", text(19, 30), "Quit", nullptr, "OK"});
    cases.push_back({"21 rows without labels", text(21, 30), nullptr, nullptr, nullptr});
    cases.push_back({"labels of 60 together", text(2, 20), "Abort scenario installation and more",
                     "Possible causes", "Retry!!!!"});
    cases.push_back({"a label of 200", text(2, 20), label200.c_str(), nullptr, "OK"});
    cases.push_back({"a row of 130", text(3, 130), "Quit", nullptr, "OK"});
    cases.push_back({"a row of 300", text(1, 300), nullptr, nullptr, nullptr});
    cases.push_back({"200 rows", text(200, 10), "Quit", nullptr, "OK"});
    return cases;
}

#ifndef NDEBUG

TEST(ClippingDeathTest, ADebugBuildStopsOnWhatDoesNotFit) {
    for (const bad_case &c : bad_alerts()) {
        ui_test::start_screen();
        kzp::box_record box = {};
        EXPECT_DEATH(kzp::draw_alert(&box, c.message.lines(), c.esc, c.f1, c.enter), "screen|127")
            << c.name;
    }
    ui_test::start_screen();
    const text wide_help(3, 72);
    EXPECT_DEATH(kzp::disp_help(wide_help.lines()), "too wide for the screen");
    const text narrow_scrolling_help(12, 20);
    EXPECT_DEATH(kzp::disp_help(narrow_scrolling_help.lines()), "too narrow");
    kzp::box_record box = {};
    EXPECT_DEATH(kzp::disp_box(&box, 70, 5, 10, 5), "a box off the 80x25 screen");
    EXPECT_DEATH(kzp::disp_box(&box, 5, 20, 10, 5), "a box off the 80x25 screen");
    EXPECT_DEATH(kzp::disp_putstr("abcd", 77, 3), "outside the 80x25 screen");
    EXPECT_DEATH(kzp::disp_putch('x', 80, 0), "outside the 80x25 screen");
    EXPECT_DEATH(kzp::disp_putch('x', 0, 25), "outside the 80x25 screen");
    EXPECT_DEATH(kzp::disp_fill('x', 79, 24, 2), "past the end of the screen");
}

#else

// Every cell outside the box record's area is as before, and the area lies on the screen.
void expect_only_inside(const kzp::box_record &box, const std::vector<std::uint16_t> &before) {
    EXPECT_GE(box.x, 0);
    EXPECT_GE(box.y, 0);
    EXPECT_LE(box.x + box.width, 80);
    EXPECT_LE(box.y + box.height, 25);
    const std::vector<std::uint16_t> now = test::screen_cells();
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            const bool inside =
                col >= box.x && col < box.x + box.width && row >= box.y && row < box.y + box.height;
            const std::size_t i = static_cast<std::size_t>(row * 80 + col);
            if (inside) continue;
            ASSERT_EQ(now[i], before[i]) << "cell " << col << "," << row;
        }
    }
}

TEST(Clipping, WhatDoesNotFitIsCutToTheScreenAndLeavesNoTrace) {
    for (const bad_case &c : bad_alerts()) {
        SCOPED_TRACE(c.name);
        ui_test::start_screen();
        const canary guard;
        ui_test::paint_pattern();
        const std::vector<std::uint16_t> before = test::screen_cells();
        kzp::box_record box = {};
        kzp::draw_alert(&box, c.message.lines(), c.esc, c.f1, c.enter);
        EXPECT_EQ(test::char_at(box.x, box.y), 0xDA); // the frame starts on the screen
        expect_only_inside(box, before);
        kzp::restore_box(&box);
        kzp::free_box(&box);
        EXPECT_EQ(test::screen_cells(), before);
        EXPECT_EQ(kzp::box_buffer_used, 0);
        EXPECT_TRUE(guard.intact());
    }
}

TEST(Clipping, AHelpTextThatDoesNotFitIsCutToTheScreen) {
    const struct {
        const char *name;
        text help;
    } cases[] = {{"a row of 72", text(3, 72)},
                 {"a row of 130", text(12, 130)},
                 {"12 rows of 20", text(12, 20)}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ui_test::wait_dumps dumps;
        ui_test::start_screen("Down Esc", dumps.options());
        ui_test::paint_pattern();
        const std::vector<std::uint16_t> before = test::screen_cells();
        kzp::disp_help(c.help.lines());
        EXPECT_EQ(test::screen_cells(), before);
        const std::vector<test::dump> d = dumps.read();
        ASSERT_EQ(d.size(), 2u);
        EXPECT_TRUE(d[0].contains("Esc-Done"));
    }
}

TEST(Clipping, PrimitivesDropWhatFallsOffTheScreen) {
    ui_test::start_screen();
    const std::string row200(200, 'r');
    kzp::disp_putstr(row200.c_str(), 70, 3); // columns 70 to 79 only: no wrap within the row
    kzp::disp_putstr("abcd", 77, 5);         // nor onto the next row
    kzp::disp_putch('x', 80, 0);
    kzp::disp_putch('x', 0, 25);
    kzp::disp_fill('f', 79, 24, 5); // the last cell, and no further
    std::vector<std::string> rows(25);
    rows[3] = sp(70) + std::string(10, 'r');
    rows[5] = sp(77) + "abc";
    rows[24] = sp(79) + "f";
    EXPECT_SCREEN(rows);
    // A '$' past the edge still flips the highlight.
    kzp::disp_putstr("abc$", 78, 7);
    EXPECT_EQ(kzp::disp_attr, 0x1A);
}

#endif

} // namespace
