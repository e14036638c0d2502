// The cell store of BIOS video as the back ends read it, private to platform/.
#pragma once

#include <cstdint>

namespace pc {

constexpr int screen_columns = 80;
constexpr int screen_rows = 25;

// Cell (col, row) as the BIOS keeps it: attribute in the high byte, character in the low.
std::uint16_t screen_cell(int col, int row);
// The screen as it was before the last mode set, if nothing has been written since then;
// otherwise the screen as it is. What the program ended with, for the leaving dump.
std::uint16_t final_screen_cell(int col, int row);
std::uint16_t cursor_shape();
int cursor_col();
int cursor_row();
// Bumped on every change of a cell, the cursor or its shape, so a back end knows when to draw.
std::uint32_t screen_generation();

} // namespace pc
