// DISP: the screen and keyboard primitives over the BIOS. Every character is written with
// the current attribute disp_attr; positions are (column, row) from (0, 0).
#pragma once

#include <cstdint>

namespace kzp {

constexpr std::uint8_t attr_normal = 0x12;     // green on blue
constexpr std::uint8_t attr_highlight = 0x08;  // toggled by '$'
constexpr std::uint8_t attr_background = 0x10; // black on blue: the empty screen

constexpr std::uint8_t key_esc = 1;
constexpr std::uint8_t key_enter = 28;
constexpr std::uint8_t key_f1 = 59;
constexpr std::uint8_t key_up = 72;
constexpr std::uint8_t key_pgup = 73;
constexpr std::uint8_t key_down = 80;
constexpr std::uint8_t key_pgdn = 81;

extern std::uint8_t &disp_attr; // the attribute of every character write

void disp_reset();                     // mode 03h, page 0: clears, cursor visible
void disp_setcsr(std::uint16_t shape); // 0xFF00 hides the cursor
void disp_clrscr();                    // 2000 spaces in attr_background
void disp_seta(std::uint8_t attribute);
void disp_putch(std::uint8_t ch, std::uint8_t col, std::uint8_t row);
// count copies from (col, row) on, row after row.
void disp_fill(std::uint8_t ch, std::uint8_t col, std::uint8_t row, std::uint16_t count);
// The string along the row; '$' toggles the highlight, "$$" shows one '$'.
void disp_putstr(const char *s, std::uint8_t col, std::uint8_t row);
// The same for the first length bytes of s only.
void disp_putstr_n(const char *s, std::uint8_t length, std::uint8_t col, std::uint8_t row);
// A column or row worked out in wider arithmetic, made a position for the primitives. One that
// lies off the screen becomes the first column (row) past its edge, where nothing is drawn,
// rather than wrapping round in the byte to a place on the screen.
constexpr std::uint8_t clip_col(int col) {
    return static_cast<std::uint8_t>(col < 0 || col > 80 ? 80 : col);
}
constexpr std::uint8_t clip_row(int row) {
    return static_cast<std::uint8_t>(row < 0 || row > 25 ? 25 : row);
}
std::uint16_t disp_GetCharAttr(std::uint8_t col, std::uint8_t row); // attr << 8 | char
std::uint8_t disp_getch();                                          // waits; the key's scan code

} // namespace kzp
