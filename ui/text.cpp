#include "ui/text.h"

#include "ui/disp.h"
#include "ui/strings.h"

namespace kzp {

namespace {

bool continued(const char *entry, std::int8_t length) {
    return length > 0 && entry[length - 1] == '+';
}

} // namespace

void get_text_size(line_list lines, std::int8_t *text_width, std::int8_t *text_rows) {
    std::int8_t widest = 0;
    std::int8_t rows = 0;
    std::int8_t pending = 0;
    for (line_list entry = lines; *entry != nullptr; ++entry) {
        const std::int8_t n = strlen(*entry);
        if (continued(*entry, n)) {
            pending = static_cast<std::int8_t>(pending + n - 1);
            continue;
        }
        pending = static_cast<std::int8_t>(pending + n);
        if (pending > widest) widest = pending;
        ++rows;
        pending = 0;
    }
    // A continued entry at the very end has no row to belong to: its width is dropped.
    if (text_width != nullptr) *text_width = widest;
    if (text_rows != nullptr) *text_rows = rows;
}

void disp_text(line_list lines, std::uint8_t x, std::uint8_t y) {
    std::uint8_t col = x;
    std::uint8_t row = y;
    for (line_list entry = lines; *entry != nullptr; ++entry) {
        const std::int8_t n = strlen(*entry);
        if (continued(*entry, n)) {
            // The '+' is not shown: only the first n - 1 bytes are drawn.
            const auto shown = static_cast<std::uint8_t>(n - 1);
            disp_putstr_n(*entry, shown, col, row);
            col = static_cast<std::uint8_t>(col + shown);
        } else {
            disp_putstr(*entry, col, row);
            col = x;
            ++row;
        }
    }
}

void disp_footer(const box_record *box, const char *esc_label, const char *f1_label,
                 const char *enter_label) {
    const int bx = box->x;
    const int row = box->y + box->height - 3;
    const auto at = [](int col) { return static_cast<std::uint8_t>(col); };
    int left = bx;
    int right = bx + box->width;
    if (esc_label != nullptr) {
        disp_putstr("Esc-", at(bx + 2), at(row));
        disp_putstr(esc_label, at(bx + 6), at(row));
        left = bx + strlen(esc_label);
    }
    if (enter_label != nullptr) {
        right = bx + box->width - 6 - strlen(enter_label);
        // The Enter key's arrow: a left-pointing triangle, a line and a corner.
        disp_putch(0x11, at(right), at(row));
        disp_putch(0xC4, at(right + 1), at(row));
        disp_putch(0xD9, at(right + 2), at(row));
        disp_putstr(enter_label, at(right + 3), at(row));
    }
    if (f1_label != nullptr) {
        const int col = (left + right + 3 - strlen(f1_label)) / 2;
        disp_putstr("F1-", at(col), at(row));
        disp_putstr(f1_label, at(col + 3), at(row));
    }
}

} // namespace kzp
