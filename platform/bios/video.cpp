// BIOS video: the 80x25 colour text screen as a store of cells. A back end reads the store;
// nothing here knows whether a terminal or a dump shows it.
#include "platform/bios/video.h"
#include "platform/pc.h"

#include <array>

namespace pc {

namespace {

constexpr std::size_t cell_count = screen_columns * screen_rows;
constexpr std::uint16_t blank_cell = 0x0720;     // what a mode set leaves: grey spaces
constexpr std::uint16_t default_cursor = 0x0607; // the colour adapter's underline cursor

struct video_state {
    std::array<std::uint16_t, cell_count> cells;        // the screen; changed by 09h and 00h
    std::array<std::uint16_t, cell_count> before_reset; // the screen as the last 00h found it
    bool written_since_reset = true; // false from a mode set until the next cell write
    std::uint16_t shape = default_cursor;
    int col = 0;
    int row = 0;
    std::uint32_t generation = 0; // bumped on every visible change
};

video_state video = [] {
    video_state v;
    v.cells.fill(blank_cell);
    v.before_reset.fill(blank_cell);
    return v;
}();

} // namespace

void bios_set_mode(std::uint8_t) {
    // Only mode 03h exists on this adapter; any mode set clears it and resets the cursor.
    if (video.written_since_reset) video.before_reset = video.cells;
    video.written_since_reset = false;
    video.cells.fill(blank_cell);
    video.shape = default_cursor;
    video.col = 0;
    video.row = 0;
    ++video.generation;
}

void bios_set_cursor_shape(std::uint16_t shape) {
    video.shape = shape;
    ++video.generation;
}

void bios_set_cursor(std::uint8_t, std::uint8_t col, std::uint8_t row) {
    video.col = col;
    video.row = row;
    ++video.generation;
}

void bios_select_page(std::uint8_t) {}

std::uint16_t bios_read_cell(std::uint8_t) {
    if (video.col >= screen_columns || video.row >= screen_rows) return blank_cell;
    return video.cells[static_cast<std::size_t>(video.row * screen_columns + video.col)];
}

void bios_write_cells(std::uint8_t, std::uint8_t ch, std::uint8_t attr, std::uint16_t count) {
    if (video.col >= screen_columns || video.row >= screen_rows) return;
    std::size_t at = static_cast<std::size_t>(video.row * screen_columns + video.col);
    const std::uint16_t cell = static_cast<std::uint16_t>(attr << 8 | ch);
    for (std::uint16_t i = 0; i < count && at < cell_count; ++i) video.cells[at++] = cell;
    video.written_since_reset = true;
    ++video.generation;
}

std::uint16_t screen_cell(int col, int row) {
    return video.cells[static_cast<std::size_t>(row * screen_columns + col)];
}

std::uint16_t final_screen_cell(int col, int row) {
    const auto &cells = video.written_since_reset ? video.cells : video.before_reset;
    return cells[static_cast<std::size_t>(row * screen_columns + col)];
}

std::uint16_t cursor_shape() {
    return video.shape;
}
int cursor_col() {
    return video.col;
}
int cursor_row() {
    return video.row;
}
std::uint32_t screen_generation() {
    return video.generation;
}

} // namespace pc
