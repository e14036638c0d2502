// The screen as a back end sends it out, private to platform/: the PC's 80x25 cells and the
// status line under them. The model keeps a copy of the cells last sent and sends only each
// row's changed range; what it sends goes through a sink of a few calls, so that the same
// model drives the terminal's curses display (or a console of another system) and the dumps.
#pragma once

#include "platform/bios/video.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>

namespace pc {

// Where a draw goes, called in this order: runs of cells, the status line, the cursor, flush.
struct screen_sink {
    // A run of cells of one row from column col on, each as the BIOS keeps it (attribute in
    // the high byte, character in the low).
    virtual void put_cells(int col, int row, std::span<const std::uint16_t> cells) = 0;
    // The status line under the screen, one cell for each column of the display.
    virtual void put_status(std::span<const std::uint16_t> cells) = 0;
    // The cursor at (col, row) in the shape the BIOS keeps: start line in the high byte, end
    // line in the low; bit 5 of the start line hides it.
    virtual void put_cursor(int col, int row, std::uint16_t shape) = 0;
    // The draw is whole: what was put goes out.
    virtual void flush() = 0;

  protected:
    ~screen_sink() = default;
};

// What a display needs: the screen and the status line under it.
constexpr int display_columns = screen_columns;
constexpr int display_rows = screen_rows + 1;

// What a display shows now, kept by the back end that drives it.
struct screen_model {
    int columns = 0;        // the display's width, at the last resize
    int rows = 0;           // and its height
    bool too_small = false; // no room for the screen and the status line: a notice shows instead
    std::array<std::uint16_t, screen_columns * screen_rows> sent{}; // cells as last sent
    bool sent_valid = false;           // false before the first draw and after a resize
    std::uint32_t sent_generation = 0; // screen_generation() at the last draw
    std::string sent_status;           // the status line as last sent
    std::chrono::steady_clock::time_point last_draw{}; // when the last draw went out
};

// Takes the display's size after a resize: the next draw sends everything afresh.
void resize_model(screen_model &model, int columns, int rows);
// What a display too small for the screen shows instead.
std::string too_small_notice(const screen_model &model);

// Sends what changed since the last draw, the status line included; unless at_once, not
// sooner than a thirtieth of a second or so after it. Nothing while the display is too small.
void draw_changes(screen_model &model, screen_sink &sink, bool at_once);
// Sends the whole screen and the cursor, without a status line: as it is now, or when leaving
// as the program left it (before its last mode set).
void draw_screen(screen_sink &sink, bool leaving);

} // namespace pc
