#include "ui/disp.h"

#include "platform/pc.h"

#include <cassert>
#include <cstddef>

namespace kzp {

namespace {

constexpr std::uint8_t page = 0;

// The callers keep every cell on the screen; a debug build says so when one does not. The
// BIOS drops cells beyond the screen in any build.
void check_cell(int col, int row) {
    assert(col < 80 && row < 25 && "a write outside the 80x25 screen");
    (void)col;
    (void)row;
}

// The string from (col, row) along the row, up to its NUL or its first length bytes. The
// column is counted wider than a byte: a string that runs past column 79 would otherwise come
// round to column 0 of its own row. Cells past the screen are not written, but the '$' in them
// still flip the highlight, as they would where the row had room.
void put_string(const char *s, std::size_t length, std::uint8_t col, std::uint8_t row) {
    int column = col;
    std::size_t i = 0;
    for (;;) {
        std::uint8_t c = i < length ? static_cast<std::uint8_t>(s[i]) : 0;
        ++i;
        if (c == '$') {
            const std::uint8_t next = i < length ? static_cast<std::uint8_t>(s[i]) : 0;
            ++i;
            // "$$" is a literal '$'; a lone '$' flips the highlight for what follows.
            if (next != '$') disp_attr ^= attr_highlight;
            c = next;
        }
        if (c == 0) return;
        check_cell(column, row);
        if (column < 80) {
            pc::bios_set_cursor(page, static_cast<std::uint8_t>(column), row);
            pc::bios_write_cells(page, c, disp_attr, 1);
        }
        ++column;
    }
}

} // namespace

void disp_reset() {
    pc::bios_set_mode(0x03);
    pc::bios_select_page(page);
}

void disp_setcsr(std::uint16_t shape) {
    pc::bios_set_cursor_shape(shape);
}

void disp_clrscr() {
    pc::bios_set_cursor(page, 0, 0);
    pc::bios_write_cells(page, ' ', attr_background, 80 * 25);
}

void disp_seta(std::uint8_t attribute) {
    disp_attr = attribute;
}

void disp_putch(std::uint8_t ch, std::uint8_t col, std::uint8_t row) {
    check_cell(col, row);
    pc::bios_set_cursor(page, col, row);
    pc::bios_write_cells(page, ch, disp_attr, 1);
}

void disp_fill(std::uint8_t ch, std::uint8_t col, std::uint8_t row, std::uint16_t count) {
    if (count == 0) return;
    check_cell(col, row);
    assert(row * 80 + col + count <= 80 * 25 && "a run past the end of the screen");
    pc::bios_set_cursor(page, col, row);
    pc::bios_write_cells(page, ch, disp_attr, count);
}

void disp_putstr_n(const char *s, std::uint8_t length, std::uint8_t col, std::uint8_t row) {
    put_string(s, length, col, row);
}

void disp_putstr(const char *s, std::uint8_t col, std::uint8_t row) {
    put_string(s, static_cast<std::size_t>(-1), col, row);
}

std::uint16_t disp_GetCharAttr(std::uint8_t col, std::uint8_t row) {
    pc::bios_set_cursor(page, col, row);
    return pc::bios_read_cell(page);
}

std::uint8_t disp_getch() {
    return static_cast<std::uint8_t>(pc::bios_read_key() >> 8);
}

} // namespace kzp
