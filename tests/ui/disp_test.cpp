// The screen and keyboard primitives: cells, the '$' markup, runs, reading back, scan codes.
#include "tests/ui/screen.h"

#include "platform/bios/video.h"
#include "tests/support/test_pc.h"
#include "ui/disp.h"

#include <gtest/gtest.h>

namespace {

using ui_test::sp;

TEST(Disp, StartUpLeavesAnEmptyBlueScreenAndTheNormalAttribute) {
    test::start_pc({"--keys", ""});
    // The x at column 3, row 3 would survive as a cell other than 0x1020 if neither the reset nor
    // the clear wiped it.
    kzp::disp_putch('x', 3, 3); // something the reset must clear
    kzp::disp_reset();
    kzp::disp_setcsr(0xFF00);
    kzp::disp_clrscr();
    // Attribute in the high byte, character in the low one: 0x1020 is a space on the background
    // 0x10, not on the current attribute 0x12 checked below.
    for (std::uint16_t cell : test::screen_cells()) ASSERT_EQ(cell, 0x1020);
    EXPECT_EQ(pc::cursor_shape(), 0xFF00);
    EXPECT_EQ(kzp::disp_attr, 0x12);
}

struct markup_case {
    const char *text;
    const char *shown;  // the glyphs written from column 10
    const char *attrs;  // their attributes: 'n' 0x12, 'H' 0x1A
    std::uint8_t after; // disp_attr afterwards
};

// A single '$' flips the highlight and takes no cell; a pair writes one '$' and leaves the
// attribute alone. In "$$$x" the first two give a normal '$', the third flips, so x is 'H' and
// 0x1A stays behind.
const markup_case markup_cases[] = {
    {"", "", "", 0x12},
    {"a$b$c", "abc", "nHn", 0x12},
    {"a$b", "ab", "nH", 0x1A},
    {"5$$", "5$", "nn", 0x12},
    {"x$", "x", "n", 0x1A},
    {"$$$x", "$x", "nH", 0x1A},
    {"$$$$", "$$", "nn", 0x12},
    {"#1 \x18\x19", "#1 \x18\x19", "nnnnn", 0x12}, // arrows and '#' are plain glyphs
};

TEST(Disp, PutstrShowsMarkupAsHighlightAndKeepsTheFlip) {
    for (const markup_case &c : markup_cases) {
        SCOPED_TRACE(c.text);
        // Needed for each case: "a$b" ends with 0x1A, which would otherwise colour the next one.
        ui_test::start_screen();
        kzp::disp_putstr(c.text, 10, 3);
        const std::string shown = c.shown;
        for (int row = 0; row < 25; ++row) {
            for (int col = 0; col < 80; ++col) {
                // Left of column 10 this wraps to a huge value, so the test of col has to come
                // before any use of i as an index.
                const std::size_t i = static_cast<std::size_t>(col - 10);
                const bool written = row == 3 && col >= 10 && i < shown.size();
                EXPECT_EQ(test::char_at(col, row),
                          written ? static_cast<std::uint8_t>(shown[i]) : std::uint8_t{' '})
                    << col << "," << row;
                EXPECT_EQ(test::attr_at(col, row),
                          written ? (c.attrs[i] == 'H' ? 0x1A : 0x12) : 0x10)
                    << col << "," << row;
            }
        }
        EXPECT_EQ(kzp::disp_attr, c.after);
    }
}

TEST(Disp, PutstrUsesAndFlipsTheCurrentAttribute) {
    ui_test::start_screen();
    kzp::disp_seta(0x4E);
    kzp::disp_putstr("a$b", 0, 0);
    EXPECT_EQ(test::attr_at(0, 0), 0x4E);
    // The flip toggles bit 0x08 whatever the colours are: 0x4E becomes 0x46, just as 0x12 becomes
    // 0x1A.
    EXPECT_EQ(test::attr_at(1, 0), 0x46);
    EXPECT_EQ(kzp::disp_attr, 0x46);
}

TEST(Disp, FillGoesOnAtTheStartOfTheNextRow) {
    ui_test::start_screen();
    // Five cells from column 78: two fit on row 3, the other three land on columns 0 to 2 of row
    // 4.
    kzp::disp_fill('*', 78, 3, 5);
    std::vector<std::string> rows(25);
    rows[3] = sp(78) + "**";
    rows[4] = "***";
    EXPECT_SCREEN(rows);
    ui_test::attr_map attrs;
    attrs.run(78, 3, 2).run(0, 4, 3);
    EXPECT_ATTRS(attrs);
}

TEST(Disp, ACellReadsBackAsAttributeAndCharacterAndWritesBackUnchanged) {
    // Edge values for both bytes; the '$' shows that disp_putch writes it as a plain glyph,
    // without the markup of disp_putstr.
    const struct {
        std::uint8_t ch, attr;
    } cells[] = {{'A', 0x12}, {0xB1, 0x4E}, {0x00, 0x00}, {0xFF, 0xFF}, {'$', 0x1A}};
    for (const auto &c : cells) {
        ui_test::start_screen();
        kzp::disp_seta(c.attr);
        kzp::disp_putch(c.ch, 7, 9);
        const std::uint16_t value = kzp::disp_GetCharAttr(7, 9);
        // For 'A' in 0x12 this is 0x1241.
        EXPECT_EQ(value, c.attr * 256 + c.ch);
        const std::vector<std::uint16_t> before = test::screen_cells();
        kzp::disp_seta(0x12);
        kzp::disp_seta(static_cast<std::uint8_t>(value >> 8));
        kzp::disp_putch(static_cast<std::uint8_t>(value & 0xFF), 7, 9);
        EXPECT_EQ(test::screen_cells(), before);
    }
}

TEST(Disp, GetchGivesScanCodesNotCharacters) {
    ui_test::start_screen("Enter Esc F1 Up PgUp Down PgDn Space a 1");
    // In the order of the keys above. The letter a gives 30 and the digit 1 gives 2, not their
    // ASCII codes 97 and 49.
    const std::uint8_t expected[] = {28, 1, 59, 72, 73, 80, 81, 57, 30, 2};
    for (std::uint8_t code : expected) EXPECT_EQ(kzp::disp_getch(), code);
}

} // namespace
