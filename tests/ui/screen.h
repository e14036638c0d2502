// Shared pieces of the user interface tests: a started screen, expected screens written out
// row by row, and comparisons that show the whole screen when they fail.
#pragma once

#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/test_pc.h"
#include "ui/boxes.h"
#include "ui/disp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ui_test {

// A headless PC in the state the installer's start-up leaves: an empty blue screen, the
// cursor hidden, the box buffer taken. keys are the events the code under test will read.
inline void start_screen(const std::string &keys = "", const std::vector<std::string> &more = {}) {
    std::vector<std::string> options = {"--keys", keys};
    options.insert(options.end(), more.begin(), more.end());
    test::start_pc(options);
    kzp::disp_reset();
    kzp::disp_setcsr(0xFF00);
    kzp::disp_clrscr();
    kzp::init_boxes();
}

// Every cell different from its neighbours, in character and in attribute, so that a cell
// put back in the wrong place or with the wrong attribute shows.
inline void paint_pattern() {
    for (int row = 0; row < 25; ++row) {
        for (int col = 0; col < 80; ++col) {
            kzp::disp_seta(static_cast<std::uint8_t>(col * 7 + row * 13 + 1));
            kzp::disp_putch(static_cast<std::uint8_t>(col + row * 3 + 1),
                            static_cast<std::uint8_t>(col), static_cast<std::uint8_t>(row));
        }
    }
    kzp::disp_seta(kzp::attr_normal);
}

// The dumps the PC takes each time the code under test waits for a key, so that a test can see
// the screens of a dialog while it was open. Give options() to start_screen.
class wait_dumps {
  public:
    std::vector<std::string> options() const { return {"--screens", file(), "--attributes"}; }
    std::vector<test::dump> read() const { return test::parse_dumps(test::read_file(file())); }

  private:
    test::temp_dir dir_;
    std::string file() const { return dir_ / "screens.txt"; }
};

// n spaces, and a glyph (UTF-8) n times.
inline std::string sp(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}
inline std::string rep(const std::string &glyph, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += glyph;
    return s;
}

// The rows, numbered, one a line: a failed comparison shows where the screens part.
inline std::string numbered(const std::vector<std::string> &rows) {
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out += (i < 10 ? " " : "") + std::to_string(i) + "|" + rows[i] + "|\n";
    }
    return out;
}

// The screen's attributes as letters, one a cell: '.' the background 0x10, 'n' the normal
// 0x12, 'H' the highlighted 0x1A, 'g' the grey 0x07 of a fresh mode, '?' any other.
inline std::vector<std::string> attr_letters() {
    std::vector<std::string> rows;
    for (int row = 0; row < 25; ++row) {
        std::string s;
        for (int col = 0; col < 80; ++col) {
            switch (test::attr_at(col, row)) {
            case 0x10: s += '.'; break;
            case 0x12: s += 'n'; break;
            case 0x1A: s += 'H'; break;
            case 0x07: s += 'g'; break;
            default: s += '?'; break;
            }
        }
        rows.push_back(s);
    }
    return rows;
}

// Expected attributes: all background, then runs of another letter.
struct attr_map {
    std::vector<std::string> rows = std::vector<std::string>(25, std::string(80, '.'));
    attr_map &run(int col, int row, int count, char letter = 'n') {
        rows[static_cast<std::size_t>(row)].replace(static_cast<std::size_t>(col),
                                                    static_cast<std::size_t>(count),
                                                    static_cast<std::size_t>(count), letter);
        return *this;
    }
    // The same run on rows first to last.
    attr_map &block(int col, int first, int last, int count, char letter = 'n') {
        for (int row = first; row <= last; ++row) run(col, row, count, letter);
        return *this;
    }
};

} // namespace ui_test

// The whole screen against 25 hand-written rows (shorter ones padded with spaces).
#define EXPECT_SCREEN(expected)                                                                    \
    EXPECT_EQ(ui_test::numbered(test::screen_text()), ui_test::numbered(test::padded(expected)))
#define EXPECT_DUMP(dumped, expected)                                                              \
    EXPECT_EQ(ui_test::numbered((dumped).rows), ui_test::numbered(test::padded(expected)))
#define EXPECT_ATTRS(map)                                                                          \
    EXPECT_EQ(ui_test::numbered(ui_test::attr_letters()), ui_test::numbered((map).rows))
