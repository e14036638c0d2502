#include "ui/text.h"

#include "ui/disp.h"
#include "ui/strings.h"

#include <cassert>
#include <cstddef>

namespace kzp {

namespace {

// The most a width or a row count can be: they are signed bytes.
constexpr int longest = 127;

// The entry's length, counted wide. An entry is at most 127 bytes; a longer one would come out
// of strlen as a wrapped, even negative, number and so be measured narrower than it is drawn.
// A debug build stops on it; otherwise it counts as the widest an entry can be.
int entry_length(const char *entry) {
    const std::size_t n = strlen_wide(entry);
    assert(n <= static_cast<std::size_t>(longest) && "a text entry longer than 127 bytes");
    return n <= static_cast<std::size_t>(longest) ? static_cast<int>(n) : longest + 1;
}

// The Enter key's arrow: a left-pointing triangle, a line and a lower right corner.
constexpr std::uint8_t enter_arrow[3] = {0x11, 0xC4, 0xD9};

bool continued(const char *entry, int length) {
    return length > 0 && entry[length - 1] == '+';
}

} // namespace

void get_text_size(line_list lines, std::int8_t *text_width, std::int8_t *text_rows) {
    // Counted wide and kept at 127, so that too much text never wraps round to a small size.
    int widest = 0;
    int rows = 0;
    int pending = 0;
    for (line_list entry = lines; *entry != nullptr; ++entry) {
        const int n = entry_length(*entry);
        if (continued(*entry, n)) {
            pending += n - 1;
            continue;
        }
        pending += n;
        if (pending > widest) widest = pending;
        if (rows < longest) ++rows;
        pending = 0;
    }
    // A continued entry at the very end has no row to belong to: its width is dropped.
    assert(widest <= longest && "a text row wider than 127 columns");
    if (text_width != nullptr)
        *text_width = static_cast<std::int8_t>(widest < longest ? widest : longest);
    if (text_rows != nullptr) *text_rows = static_cast<std::int8_t>(rows);
}

void disp_text(line_list lines, std::uint8_t x, std::uint8_t y) {
    int col = x;
    int row = y;
    for (line_list entry = lines; *entry != nullptr; ++entry) {
        const int n = entry_length(*entry);
        if (continued(*entry, n)) {
            // The '+' is not shown: only the first n - 1 bytes are drawn.
            disp_putstr_n(*entry, static_cast<std::uint8_t>(n - 1), clip_col(col), clip_row(row));
            col += n - 1;
        } else {
            disp_putstr(*entry, clip_col(col), clip_row(row));
            col = x;
            ++row;
        }
    }
}

void disp_footer(const box_record *box, const char *esc_label, const char *f1_label,
                 const char *enter_label) {
    const int bx = box->x;
    const int row = box->y + box->height - 3;
    int left = bx;
    int right = bx + box->width;
    if (esc_label != nullptr) {
        disp_putstr("Esc-", clip_col(bx + 2), clip_row(row));
        disp_putstr(esc_label, clip_col(bx + 6), clip_row(row));
        left = bx + strlen(esc_label);
    }
    if (enter_label != nullptr) {
        right = bx + box->width - 6 - strlen(enter_label);
        for (int i = 0; i < 3; ++i) disp_putch(enter_arrow[i], clip_col(right + i), clip_row(row));
        disp_putstr(enter_label, clip_col(right + 3), clip_row(row));
    }
    if (f1_label != nullptr) {
        const int col = (left + right + 3 - strlen(f1_label)) / 2;
        disp_putstr("F1-", clip_col(col), clip_row(row));
        disp_putstr(f1_label, clip_col(col + 3), clip_row(row));
    }
}

} // namespace kzp
