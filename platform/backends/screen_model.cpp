// The screen model: the view the display's height allows, each row's changed range against
// the cells last sent, and the status line, drawn black on grey on a row of its own in the
// display's width, or over a row of the PC's screen in the screen's.
#include "platform/backends/screen_model.h"
#include "platform/backends/status_line.h"

#include <algorithm>
#include <vector>

namespace pc {

namespace {

using steady = std::chrono::steady_clock;

constexpr std::uint8_t status_attribute = 0x70; // black on grey
// The marker of a row the view hides, in the status line's colours: an arrow towards it.
constexpr std::uint8_t marker_up = 0x18;
constexpr std::uint8_t marker_down = 0x19;
// While the program works, the screen is drawn at most this often (about 30 times a second).
constexpr std::chrono::milliseconds draw_interval{33};

std::uint16_t status_cell(char c) {
    return static_cast<std::uint16_t>(status_attribute << 8 | static_cast<std::uint8_t>(c));
}

void put_status_line(const std::string &status, int columns, screen_sink &sink) {
    std::vector<std::uint16_t> line(static_cast<std::size_t>(columns), status_cell(' '));
    for (std::size_t i = 0; i < status.size() && i < line.size(); ++i)
        line[i] = status_cell(status[i]);
    sink.put_status(line);
}

bool blank(std::uint16_t cell) {
    const std::uint8_t c = cell & 0xFF;
    return c == ' ' || c == 0x00 || c == 0xFF;
}

// Whether a view of that many rows must hide a row that holds text: 24 rows, with text in the
// PC's first row and in its last.
bool hides_text(int rows) {
    return rows == least_display_rows && !background_row(screen_rows - 1) && !background_row(0);
}

// Where a status line that is wanted goes over the view: its last row where that holds only
// background, else its first where that does, else its last.
int status_row_over(const screen_view &view) {
    const int last = view.shown_rows - 1;
    if (background_row(view.first_row + last)) return last;
    if (background_row(view.first_row)) return 0;
    return last;
}

// The display's rows as the view makes them, in the screen's width: the PC's rows, with the
// status line and the marker over them.
using frame = std::array<std::uint16_t, screen_columns * screen_rows>;

void make_frame(const screen_view &view, const std::string &status, frame &out) {
    for (int row = 0; row < view.shown_rows; ++row)
        for (int col = 0; col < screen_columns; ++col)
            out[static_cast<std::size_t>(row * screen_columns + col)] =
                screen_cell(col, view.first_row + row);
    if (view.marker_row >= 0)
        out[static_cast<std::size_t>(view.marker_row * screen_columns + screen_columns - 1)] =
            static_cast<std::uint16_t>(status_attribute << 8 |
                                       (view.marker_row == 0 ? marker_up : marker_down));
    if (view.status_over)
        for (int col = 0; col < screen_columns; ++col)
            out[static_cast<std::size_t>(view.status_row * screen_columns + col)] =
                status_cell(static_cast<std::size_t>(col) < status.size()
                                ? status[static_cast<std::size_t>(col)]
                                : ' ');
}

// The PC's cursor on the display: where the view shows its cell, else hidden, waiting in the
// display's last cell of the view or the status line.
void put_view_cursor(const screen_model &model, const screen_view &view, screen_sink &sink) {
    const int row = cursor_row() - view.first_row;
    const bool shown =
        row >= 0 && row < view.shown_rows && row != (view.status_over ? view.status_row : -1);
    if (shown) {
        sink.put_cursor(cursor_col(), row, cursor_shape());
        return;
    }
    const int rest = view.status_row >= 0 ? view.status_row : view.shown_rows - 1;
    sink.put_cursor(model.columns - 1, rest, static_cast<std::uint16_t>(cursor_shape() | 0x2000));
}

} // namespace

bool background_row(int row) {
    const std::uint8_t background = screen_cell(0, row) >> 12;
    for (int col = 0; col < screen_columns; ++col) {
        const std::uint16_t cell = screen_cell(col, row);
        if (!blank(cell) || cell >> 12 != background) return false;
    }
    return true;
}

screen_view choose_view(int rows, bool scrolled, bool status_wanted) {
    screen_view view;
    if (rows >= display_rows) {
        view.shown_rows = screen_rows;
        view.status_row = screen_rows;
        return view;
    }
    const int last = screen_rows - 1;
    if (rows == screen_rows) {
        view.shown_rows = screen_rows;
    } else if (hides_text(rows)) {
        view.shown_rows = least_display_rows;
        view.first_row = scrolled ? 1 : 0;
        view.marker_row = scrolled ? 0 : least_display_rows - 1;
    } else {
        view.shown_rows = least_display_rows;
        view.first_row = background_row(last) ? 0 : 1;
    }
    if (status_wanted || (rows == screen_rows && background_row(last))) {
        view.status_row = status_row_over(view);
        view.status_over = true;
    }
    if (view.marker_row == view.status_row) view.marker_row = -1;
    return view;
}

void resize_model(screen_model &model, int columns, int rows) {
    model.columns = columns;
    model.rows = rows;
    model.too_small = columns < display_columns || rows < least_display_rows;
    model.sent_valid = false;
    model.sent_status.clear();
}

std::string too_small_notice(const screen_model &model) {
    return "KZP needs a terminal of at least " + std::to_string(display_columns) + "x" +
           std::to_string(least_display_rows) + "; this one is " + std::to_string(model.columns) +
           "x" + std::to_string(model.rows) + ".\nMake it larger, or press Ctrl-C to quit.";
}

bool view_key(screen_model &model, std::uint16_t key) {
    if (key != key_scroll_view || model.too_small || !hides_text(model.rows)) return false;
    model.scrolled = !model.scrolled;
    return true;
}

int view_settles_in_ms(const screen_model &model) {
    if (model.too_small || model.rows >= display_rows) return -1;
    const auto left = status_line_linger_end() - steady::now();
    if (left <= steady::duration::zero()) return -1;
    // One more millisecond, so that the draw after the wait finds the linger ended.
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) +
           1;
}

void draw_changes(screen_model &model, screen_sink &sink, bool at_once) {
    const steady::time_point now = steady::now();
    if (model.too_small || (!at_once && now - model.last_draw < draw_interval)) return;
    // A view with no row of text to hide forgets its scroll: the next one starts at the top.
    if (!hides_text(model.rows)) model.scrolled = false;
    const screen_view view = choose_view(model.rows, model.scrolled, status_line_wanted(now));
    const int status_width = view.status_over ? screen_columns : model.columns;
    const std::string status = view.status_row >= 0 ? status_line_text(status_width) : "";
    if (model.sent_valid && model.sent_generation == screen_generation() &&
        model.sent_status == status && model.sent_view == view)
        return;
    model.last_draw = now;
    model.sent_generation = screen_generation();
    frame cells{};
    make_frame(view, status, cells);
    for (int row = 0; row < view.shown_rows; ++row) {
        const auto at = [row](int col) {
            return static_cast<std::size_t>(row * screen_columns + col);
        };
        int first = -1;
        int last = -1;
        for (int col = 0; col < screen_columns; ++col) {
            if (model.sent_valid && cells[at(col)] == model.sent[at(col)]) continue;
            model.sent[at(col)] = cells[at(col)];
            if (first < 0) first = col;
            last = col;
        }
        if (first >= 0)
            sink.put_cells(first, row,
                           std::span(model.sent)
                               .subspan(at(first), static_cast<std::size_t>(last - first + 1)));
    }
    if (!view.status_over && view.status_row >= 0 &&
        (!model.sent_valid || status != model.sent_status || model.sent_view != view))
        put_status_line(status, model.columns, sink);
    model.sent_status = status;
    model.sent_view = view;
    model.sent_valid = true;
    put_view_cursor(model, view, sink);
    sink.flush();
}

void draw_screen(screen_sink &sink, bool leaving) {
    std::array<std::uint16_t, screen_columns> row_cells{};
    for (int row = 0; row < screen_rows; ++row) {
        for (int col = 0; col < screen_columns; ++col)
            row_cells[static_cast<std::size_t>(col)] =
                leaving ? final_screen_cell(col, row) : screen_cell(col, row);
        sink.put_cells(0, row, row_cells);
    }
    sink.put_cursor(cursor_col(), cursor_row(), cursor_shape());
    sink.flush();
}

} // namespace pc
