// The screen as a back end sends it out, private to platform/: the PC's 80x25 cells and the
// status line, fitted to the display's height by one rule that every back end shares. The
// model keeps a copy of the cells last sent and sends only each row's changed range; what it
// sends goes through a sink of a few calls, so that the same model drives the terminal's
// curses display (or a console of another system) and the dumps.
//
// The rule: a display of 26 rows or more shows the screen and the status line under it. At 25
// rows the status line is drawn over the PC's last row while that row holds only background,
// and yields to it when it holds text, coming back while the status line is wanted (a disk
// key, a pick, the start's notice; status_line.h). At 24 rows the view leaves out the PC's
// last row while it holds only background, else its first row; where both hold text a marker
// in the corner on the side of the hidden row shows the way to it, and the view key scrolls
// there and back. The status line then shows only while it is wanted, over the view's last
// row where that holds only background, else over its first where that does, else over the
// last. A display narrower than 80 columns or lower than 24 rows shows a notice instead.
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
    // A run of cells of one row of the display from column col on, each as the BIOS keeps it
    // (attribute in the high byte, character in the low).
    virtual void put_cells(int col, int row, std::span<const std::uint16_t> cells) = 0;
    // The status line on a row of its own under the screen, one cell for each column of the
    // display.
    virtual void put_status(std::span<const std::uint16_t> cells) = 0;
    // The cursor at (col, row) of the display in the shape the BIOS keeps: start line in the
    // high byte, end line in the low; bit 5 of the start line hides it, and it then waits at
    // (col, row) out of the way.
    virtual void put_cursor(int col, int row, std::uint16_t shape) = 0;
    // The draw is whole: what was put goes out.
    virtual void flush() = 0;

  protected:
    ~screen_sink() = default;
};

// The least a display needs: the screen's width, and all but one of its rows.
constexpr int display_columns = screen_columns;
constexpr int least_display_rows = screen_rows - 1;
// From this height on the status line has a row of its own, under the screen.
constexpr int display_rows = screen_rows + 1;

// The key that scrolls a view of 24 rows to the row it hides, and back: Ctrl-R. It is the
// terminal's only while the view has a row of text hidden; otherwise it reaches the program.
constexpr std::uint16_t key_scroll_view = 0x1312;

// What a display shows of the screen, as the rule above chooses it.
struct screen_view {
    int first_row = 0;        // the PC's row on the display's first row
    int shown_rows = 0;       // how many of the PC's rows follow from there (24 or 25)
    int status_row = -1;      // the display's row the status line takes; -1: not shown
    bool status_over = false; // status_row is one of the PC's rows, drawn over
    int marker_row = -1;      // the display's row with the marker of a hidden row; -1: none
    bool operator==(const screen_view &) const = default;
};

// Whether a row of the PC's screen holds only background: blanks of one background colour.
bool background_row(int row);
// The view of a display with that many rows (24 and more), on the screen as it is now:
// scrolled when the view key has turned a view of 24 rows to the last row, status_wanted
// while the status line asks to be seen.
screen_view choose_view(int rows, bool scrolled, bool status_wanted);

// What a display shows now, kept by the back end that drives it.
struct screen_model {
    int columns = 0;        // the display's width, at the last resize
    int rows = 0;           // and its height
    bool too_small = false; // no room for the screen: a notice shows instead
    bool scrolled = false;  // a view of 24 rows shows the PC's last row, by the view key
    // The PC's cells (or the status line and the marker over them) as last sent, by the
    // display's row.
    std::array<std::uint16_t, screen_columns * screen_rows> sent{};
    bool sent_valid = false;           // false before the first draw and after a resize
    std::uint32_t sent_generation = 0; // screen_generation() at the last draw
    std::string sent_status;           // the status line as last sent
    screen_view sent_view;             // the view as last sent
    std::chrono::steady_clock::time_point last_draw{}; // when the last draw went out
};

// Takes the display's size after a resize: the next draw sends everything afresh.
void resize_model(screen_model &model, int columns, int rows);
// What a display too small for the screen shows instead: two lines, the second saying how to
// get out.
std::string too_small_notice(const screen_model &model);
// Offers a key to the view: true when it was the view key while the view hides a row of text
// (the view then scrolls), and so is not for the program.
bool view_key(screen_model &model, std::uint16_t key);
// How long until the view changes by itself (the status line's linger running out), in
// milliseconds; -1 when it does not.
int view_settles_in_ms(const screen_model &model);

// Sends what changed since the last draw, the status line included; unless at_once, not
// sooner than a thirtieth of a second or so after it. Nothing while the display is too small.
void draw_changes(screen_model &model, screen_sink &sink, bool at_once);
// Sends the whole screen and the cursor, without a status line: as it is now, or when leaving
// as the program left it (before its last mode set).
void draw_screen(screen_sink &sink, bool leaving);

} // namespace pc
