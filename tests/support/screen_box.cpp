/*
 * Finds a framed box on a text screen by words inside it, and compares its place, size, contents
 * and shadow with what a test expects. Rows are split into glyphs first, since a frame character
 * takes three bytes in UTF-8 and byte offsets would not be screen columns. find_box tries the
 * places where the text stands, and box_around follows the frame from there. box_is gathers the
 * mismatches, with any stray text from outside_box, into one failure message.
 */
#include "tests/support/screen_box.h"

namespace test {

namespace {

using glyph_row = std::vector<std::string>;

glyph_row glyphs_of(const std::string &row) {
    glyph_row glyphs;
    for (unsigned char c : row) {
        // Bytes of the form 10xxxxxx continue a glyph and any other byte starts one, so "│" (E2 94
        // 82) becomes a single entry.
        if ((c & 0xC0) != 0x80) glyphs.emplace_back();
        if (!glyphs.empty()) glyphs.back() += static_cast<char>(c);
    }
    return glyphs;
}

// Takes columns from up to but not including to, without a bounds check: callers keep both within
// the row.
std::string joined(const glyph_row &row, int from, int to) {
    std::string s;
    for (int i = from; i < to; ++i) s += row[static_cast<std::size_t>(i)];
    return s;
}

struct grid {
    std::vector<glyph_row> rows;
    // Off the grid this gives "", which equals no frame glyph, so the walks along a frame stop at
    // the screen's edge without checks of their own.
    std::string at(int col, int row) const {
        if (row < 0 || row >= static_cast<int>(rows.size())) return "";
        const glyph_row &r = rows[static_cast<std::size_t>(row)];
        return col >= 0 && col < static_cast<int>(r.size()) ? r[static_cast<std::size_t>(col)] : "";
    }
};

// The box whose left frame stands at column left on row, and whose right frame is the first
// one right of column from; none when the frame does not close round it.
screen_box box_around(const grid &g, int row, int left, int from) {
    // Starting past the text keeps a "│" within the text itself from being taken for the right
    // frame.
    int right = from;
    while (!g.at(right, row).empty() && g.at(right, row) != "│") ++right;
    if (g.at(right, row) != "│") return {};
    // Both walks follow the left side and pass over "├", so a dividing line does not end the box.
    // They stop on the first other glyph, which must be a corner.
    int top = row;
    while (g.at(left, top) == "│" || g.at(left, top) == "├") --top;
    int bottom = row;
    while (g.at(left, bottom) == "│" || g.at(left, bottom) == "├") ++bottom;
    if (g.at(left, top) != "┌" || g.at(right, top) != "┐" || g.at(left, bottom) != "└" ||
        g.at(right, bottom) != "┘")
        return {};
    for (int col = left + 1; col < right; ++col)
        if (g.at(col, top) != "─" || g.at(col, bottom) != "─") return {};
    screen_box b;
    b.x = left;
    b.y = top;
    // Both ends count: columns 25 to 54 give a width of 30, rows 9 to 14 a height of 6.
    b.width = right - left + 1;
    b.height = bottom - top + 1;
    for (int r = top + 1; r < bottom; ++r)
        b.inside.push_back(joined(g.rows[static_cast<std::size_t>(r)], left + 1, right));
    b.shadowed = true;
    // The shadow starts one row below the top. For a frame at columns 25 to 54 and rows 9 to 14,
    // column 55 needs full blocks on rows 10 to 14 and a half block on row 15, and columns 26 to
    // 54 need half blocks on row 15.
    for (int r = top + 1; r <= bottom + 1; ++r)
        b.shadowed = b.shadowed && g.at(right + 1, r) == (r <= bottom ? "█" : "▀");
    for (int col = left + 1; col <= right; ++col)
        b.shadowed = b.shadowed && g.at(col, bottom + 1) == "▀";
    return b;
}

} // namespace

std::string screen_box::describe() const {
    if (!found()) return "no box";
    std::string s = "box at (" + std::to_string(x) + ", " + std::to_string(y) + "), " +
                    std::to_string(width) + " x " + std::to_string(height) + ":\n";
    for (const std::string &row : inside) s += "|" + row + "|\n";
    return s;
}

std::string outside_box(const std::vector<std::string> &rows, const screen_box &box) {
    std::string found;
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const glyph_row r = glyphs_of(rows[static_cast<std::size_t>(row)]);
        // Cells of the box become blanks rather than being dropped, so what is left keeps its
        // column. When no box was found, the whole row counts as outside.
        std::string left_over;
        for (int col = 0; col < static_cast<int>(r.size()); ++col) {
            // The box with its shadow: one column right of the frame, one row below it.
            const bool in = box.found() && col >= box.x && col <= box.x + box.width &&
                            row >= box.y && row <= box.y + box.height;
            left_over += in ? " " : r[static_cast<std::size_t>(col)];
        }
        while (!left_over.empty() && left_over.back() == ' ') left_over.pop_back();
        if (left_over.find_first_not_of(' ') != std::string::npos)
            found += "row " + std::to_string(row) + ": " + left_over + "\n";
    }
    return found;
}

screen_box find_box(const std::vector<std::string> &rows, const std::string &text) {
    grid g;
    for (const std::string &row : rows) g.rows.push_back(glyphs_of(row));
    const glyph_row wanted = glyphs_of(text);
    const int n = static_cast<int>(wanted.size());
    for (int row = 0; row < static_cast<int>(g.rows.size()); ++row) {
        const glyph_row &r = g.rows[static_cast<std::size_t>(row)];
        for (int col = 0; col + n <= static_cast<int>(r.size()); ++col) {
            if (joined(r, col, col + n) != text) continue;
            // The nearest "│" on the left, with the nearest on the right in box_around, makes this
            // the innermost box.
            int left = col - 1;
            while (left >= 0 && r[static_cast<std::size_t>(left)] != "│") --left;
            if (left < 0) continue;
            const screen_box b = box_around(g, row, left, col + n);
            // A frame that does not close is no failure yet: the search goes on with the next
            // place, left to right and then down the rows.
            if (b.found()) return b;
        }
    }
    return {};
}

testing::AssertionResult box_is(const std::vector<std::string> &screen, const std::string &text,
                                const expected_box &want, others rest) {
    screen_box got = find_box(screen, text);
    std::string screen_shown;
    for (std::size_t i = 0; i < screen.size(); ++i)
        screen_shown += (i < 10 ? " " : "") + std::to_string(i) + "|" + screen[i] + "|\n";
    if (!got.found())
        return testing::AssertionFailure() << "no box holds \"" << text << "\":\n" << screen_shown;
    // Expected rows carry no trailing blanks, so those found lose theirs before the comparison.
    for (std::string &row : got.inside)
        while (!row.empty() && row.back() == ' ') row.pop_back();
    std::string wrong;
    if (got.x != want.x || got.y != want.y || got.width != want.width || got.height != want.height)
        wrong += "expected at (" + std::to_string(want.x) + ", " + std::to_string(want.y) + "), " +
                 std::to_string(want.width) + " x " + std::to_string(want.height) + "\n";
    if (got.inside != want.inside) {
        wrong += "expected inside:\n";
        for (const std::string &row : want.inside) wrong += "|" + row + "\n";
    }
    if (!got.shadowed) wrong += "no shadow\n";
    const std::string stray = rest == others::none ? outside_box(screen, got) : "";
    if (!stray.empty()) wrong += "outside the box:\n" + stray;
    if (wrong.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << wrong << "found the " << got.describe() << screen_shown;
}

} // namespace test
