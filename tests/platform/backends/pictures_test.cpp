// Pictures of the screen: the real program run headless with --pictures writes one PNG per
// dump, 720x400, each cell 9x16 pixels drawn with the console font in the VGA's colours.
#include "platform/backends/pictures.h"
#include "platform/bios/cp437.h"
#include "platform/bios/video.h"
#include "tests/support/files.h"
#include "tests/support/game.h"
#include "tests/support/picture_file.h"
#include "tests/support/run.h"

#include <array>
#include <gtest/gtest.h>

namespace {

using test::rgb;
constexpr rgb blue = {0x00, 0x00, 0xAA};
constexpr rgb green = {0x00, 0xAA, 0x00};
constexpr const char *console_font = "/usr/share/consolefonts/default8x16.psf.gz";

using test::picture;
using test::read_png;

pc::font_glyphs read_font() {
    pc::font_glyphs glyphs{};
    std::string reason;
    EXPECT_TRUE(pc::read_psf_font(console_font, glyphs, reason)) << reason;
    return glyphs;
}

TEST(Pictures, TheConsoleFontHoldsCodePage437) {
    const pc::font_glyphs glyphs = read_font();
    int full_rows_of_line = 0;
    for (int y = 0; y < pc::cell_height; ++y) {
        EXPECT_EQ(glyphs[0x20 * 16 + y], 0x00) << "space, row " << y;
        EXPECT_EQ(glyphs[0xDB * 16 + y], 0xFF) << "full block, row " << y;
        full_rows_of_line += glyphs[0xC4 * 16 + y] == 0xFF;
    }
    EXPECT_EQ(full_rows_of_line, 1) << "the horizontal line";
}

// The code point at a column of a dump's row (UTF-8).
char32_t glyph_at(const std::string &row, int col) {
    std::u32string points;
    for (std::size_t i = 0; i < row.size();) {
        const auto lead = static_cast<std::uint8_t>(row[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k)
            cp = cp << 6 | (static_cast<std::uint8_t>(row[i + k]) & 0x3F);
        points += cp;
        i += length;
    }
    return points.at(static_cast<std::size_t>(col));
}

// A floppy install's first alert answered with Esc, pictures into dir/pictures.
test::run_result run_first_alert(const test::temp_dir &dir) {
    const test::floppy_pc pc = test::make_floppy_pc(dir / "pc", false);
    std::vector<std::string> options = pc.options();
    options.insert(options.end(), {"--pictures", dir / "pictures", "--keys", "Esc"});
    return test::run(test::kzp_binary(), options);
}

struct cell_case {
    const char *what;
    int col;
    int row;
    std::uint8_t ch;
    bool ninth_repeats; // the ninth column repeats the eighth (line drawing), else background
};

TEST(Pictures, AFirstAlertDrawnCellByCell) {
    test::temp_dir dir;
    test::make_dir(dir / "pictures");
    const test::run_result r = run_first_alert(dir);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 2u);
    ASSERT_TRUE(r.screens[0].contains("You are about to install"));
    EXPECT_EQ(test::list_dir(dir / "pictures"), (std::vector<std::string>{"001.png", "002.png"}));

    const picture p = read_png(dir / "pictures/001.png");
    ASSERT_EQ(p.width, 720u);
    ASSERT_EQ(p.height, 400u);
    const pc::font_glyphs glyphs = read_font();
    // Green on blue (attribute 12h) in the box and its shadow; the screen around is blue.
    const cell_case cells[] = {
        {"a letter of the text", 11, 7, 'Y', false},
        {"the box's top line", 20, 5, 0xC4, true},
        {"the box's top right corner", 72, 5, 0xBF, false},
        {"the right shadow", 73, 10, 0xDB, true},
        {"the bottom shadow", 30, 19, 0xDF, true},
        {"the blue screen", 2, 2, 0x20, false},
    };
    for (const cell_case &c : cells) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(glyph_at(r.screens[0].rows[static_cast<std::size_t>(c.row)], c.col),
                  pc::cp437_glyph(c.ch));
        ASSERT_EQ(r.screens[0].attrs[static_cast<std::size_t>(c.row)].substr(
                      static_cast<std::size_t>(c.col) * 2, 2),
                  c.row == 2 ? "10" : "12");
        for (int y = 0; y < 16; ++y) {
            const std::uint8_t bits = glyphs[c.ch * 16u + static_cast<unsigned>(y)];
            for (int x = 0; x < 9; ++x) {
                const int from = x < 8 ? x : 7;
                const bool lit = (x < 8 || c.ninth_repeats) && ((bits >> (7 - from)) & 1) != 0;
                const rgb want = lit ? (c.row == 2 ? rgb{} : green) : blue;
                ASSERT_EQ(p.at(c.col * 9 + x, c.row * 16 + y), want) << "pixel " << x << "," << y;
            }
        }
    }
    // The leaving picture is the installer's empty blue screen.
    const picture left = read_png(dir / "pictures/002.png");
    ASSERT_EQ(left.pixels.size(), 720u * 400u * 3u);
    for (int y = 0; y < 400; y += 7)
        for (int x = 0; x < 720; x += 5) ASSERT_EQ(left.at(x, y), blue) << x << "," << y;
}

TEST(Pictures, TheBlinkBitIsABrightBackgroundAndOnlyLinesFillTheNinthColumn) {
    const pc::font_glyphs glyphs = read_font();
    std::array<std::uint16_t, pc::screen_columns * pc::screen_rows> cells{};
    cells.fill(0x9E20); // blink, blue background, yellow space
    cells[1] = 0x1EDB;  // a yellow full block on blue: C0h to DFh draw nine columns
    cells[2] = 0x1EB2;  // a dark shade: below C0h, eight columns and the background
    EXPECT_EQ(pc::picture_pixel(cells, glyphs, 4, 4), 0x9); // bright blue
    EXPECT_EQ(pc::picture_pixel(cells, glyphs, 719, 399), 0x9);
    for (int y = 0; y < pc::cell_height; ++y) {
        EXPECT_EQ(pc::picture_pixel(cells, glyphs, 9 + 7, y), 0xE);
        EXPECT_EQ(pc::picture_pixel(cells, glyphs, 9 + 8, y), 0xE);
        const bool eighth = (glyphs[0xB2 * 16u + static_cast<unsigned>(y)] & 1) != 0;
        EXPECT_EQ(pc::picture_pixel(cells, glyphs, 18 + 7, y), eighth ? 0xE : 0x1);
        EXPECT_EQ(pc::picture_pixel(cells, glyphs, 18 + 8, y), 0x1);
    }
}

// As --screens appends, a second run's pictures follow the first's in the same folder.
TEST(Pictures, ASecondRunNumbersOnFromTheLastPicture) {
    test::temp_dir dir;
    test::make_dir(dir / "pictures");
    ASSERT_EQ(run_first_alert(dir).status, 0);
    const std::string first = test::read_file(dir / "pictures/001.png");
    ASSERT_EQ(run_first_alert(dir).status, 0);
    EXPECT_EQ(test::list_dir(dir / "pictures"),
              (std::vector<std::string>{"001.png", "002.png", "003.png", "004.png"}));
    EXPECT_EQ(test::read_file(dir / "pictures/001.png"), first);
    EXPECT_EQ(test::read_file(dir / "pictures/003.png"), first);
}

TEST(Pictures, APictureThatCannotBeWrittenStopsThePicturesNotTheRun) {
    test::temp_dir dir;
    // A folder where the first picture should go: that file can never be written.
    test::make_dir(dir / "pictures/001.png");
    const test::run_result r = run_first_alert(dir);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "kzp: --pictures: cannot write " + dir.path() + "/pictures/001.png\n");
    EXPECT_EQ(r.screens.size(), 2u);
    EXPECT_EQ(test::list_dir(dir / "pictures"), std::vector<std::string>{"001.png"});
}

} // namespace
