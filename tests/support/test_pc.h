// The virtual PC inside a test process: started from command-line style options, with the
// installer's own module state put back as at load, and the screen read back as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// Starts a headless machine from options such as {"--fixed", "C:/tmp/x", "--keys", "Enter"}.
// A test fails when the options are refused. From then on each temporary folder
// (tests/support/files.h) stops the machine before it is removed, so that nothing the
// machine holds is open in it.
void start_pc(const std::vector<std::string> &options);

// The screen as 25 rows of 80 glyphs (UTF-8), as the dumps show it.
std::vector<std::string> screen_text();
std::string screen_row(int row);
std::uint8_t char_at(int col, int row);
std::uint8_t attr_at(int col, int row);
// Every cell, attribute << 8 | character, row by row.
std::vector<std::uint16_t> screen_cells();

// A screen built from 25 text rows (shorter rows are padded with spaces), for comparing.
std::vector<std::string> padded(const std::vector<std::string> &rows);

} // namespace test
