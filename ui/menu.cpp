#include "ui/menu.h"

#include "ui/boxes.h"
#include "ui/disp.h"
#include "ui/strings.h"

#include <cassert>

namespace kzp {

namespace {

constexpr int max_page = 10;

// Scroll hints by (more above, more below): arrows 0x18 and 0x19 and the page keys.
constexpr const char *hint_both = "\x18,\x19,PgUp,PgDn";
constexpr const char *hint_below = "\x19,PgDn";
constexpr const char *hint_above = "\x18,PgUp";

struct viewer {
    box_record box;
    int x, y, w, h;
    int rows; // rows of the help text
    int page; // rows shown at once
};

std::uint8_t at(int v) {
    return static_cast<std::uint8_t>(v);
}

void draw_page(const viewer &v, line_list help, int top) {
    const bool below = top + v.page < v.rows;
    const bool above = top >= 1;
    const int footer = v.y + v.h - 2;
    disp_fill(' ', at(v.x + 1), at(footer), static_cast<std::uint16_t>(v.w - 2));
    disp_putstr("Esc-Done", at(v.x + 2), at(footer));
    const char *hint = above && below ? hint_both
                       : below        ? hint_below
                       : above        ? hint_above
                                      : nullptr;
    // A text too narrow for its hint (see disp_help) goes without it rather than spill out of
    // the box to the left.
    if (hint != nullptr && v.x + v.w - 12 - strlen(hint) > v.x) {
        disp_putstr("-More Help", at(v.x + v.w - 12), at(footer));
        disp_putstr(hint, at(v.x + v.w - 12 - strlen(hint)), at(footer));
    }
    int remaining = v.rows - top < v.page ? v.rows - top : v.page;
    int col = v.x + 4;
    int row = v.y + 2;
    for (line_list entry = help + top; remaining > 0 && *entry != nullptr; ++entry) {
        disp_putstr(*entry, clip_col(col), at(row));
        const std::int8_t n = strlen(*entry);
        if (n > 0 && (*entry)[n - 1] == '+') {
            col += n - 1; // the next piece covers the '+'
        } else {
            col = v.x + 4;
            ++row;
            --remaining;
        }
    }
}

} // namespace

void disp_help(line_list help) {
    std::int8_t width = 0;
    std::int8_t rows = 0;
    get_text_size(help, &width, &rows);
    viewer v{};
    v.rows = rows;
    v.page = rows < max_page ? rows : max_page;
    v.w = width + 8;
    v.h = v.page + 6;
    v.x = (80 - v.w) / 2;
    v.y = (25 - v.h) / 2;
    // The caller keeps the rows at most 71 wide, and a text that scrolls at least 27 wide so
    // that "Esc-Done" and the longest hint both fit on the footer row.
    assert(rows >= 1 && "an empty help text");
    assert(v.w <= 79 && "a help text too wide for the screen");
    assert((rows <= max_page || width >= 27) && "a scrolling help text too narrow for its hints");
    // Otherwise the box is cut down to the screen from its top left corner (disp_box) and
    // everything is drawn inside it.
    if (v.x < 0) v.x = 0;
    disp_box(&v.box, at(v.x), at(v.y), at(v.w < 255 ? v.w : 255), at(v.h));
    v.w = v.box.width - 1;
    const int separator = v.y + v.h - 3;
    disp_separator(&v.box, separator);
    int shown = -1;
    int top = 0;
    for (;;) {
        if (top != shown) {
            if (shown >= 0) {
                for (int row = v.y + 1; row <= v.y + v.h - 4; ++row)
                    disp_fill(' ', at(v.x + 1), at(row), static_cast<std::uint16_t>(v.w - 2));
            }
            draw_page(v, help, top);
            shown = top;
        }
        const std::uint8_t key = disp_getch();
        if (key == key_esc || key == key_enter) break;
        const bool below = top + v.page < v.rows;
        const bool above = top >= 1;
        if (key == key_down && below)
            ++top;
        else if (key == key_up && above)
            --top;
        else if (key == key_pgdn && below)
            top += v.page;
        else if (key == key_pgup && above)
            top -= v.page;
        // Both ends, the last one first so that an empty text stays at its top.
        if (top >= v.rows) top = v.rows - 1;
        if (top < 0) top = 0;
    }
    restore_box(&v.box);
    free_box(&v.box);
}

} // namespace kzp
