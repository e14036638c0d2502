// The screen model: each row's changed range against the cells last sent, and the status
// line under the screen in the display's width, drawn black on grey.
#include "platform/backends/screen_model.h"
#include "platform/backends/status_line.h"

#include <vector>

namespace pc {

namespace {

using steady = std::chrono::steady_clock;

constexpr std::uint8_t status_attribute = 0x70; // black on grey
// While the program works, the screen is drawn at most this often (about 30 times a second).
constexpr std::chrono::milliseconds draw_interval{33};

void put_status_line(const std::string &status, int columns, screen_sink &sink) {
    std::vector<std::uint16_t> line(static_cast<std::size_t>(columns),
                                    std::uint16_t{status_attribute << 8 | ' '});
    for (std::size_t i = 0; i < status.size() && i < line.size(); ++i)
        line[i] = static_cast<std::uint16_t>(status_attribute << 8 |
                                             static_cast<std::uint8_t>(status[i]));
    sink.put_status(line);
}

} // namespace

void resize_model(screen_model &model, int columns, int rows) {
    model.columns = columns;
    model.rows = rows;
    model.too_small = columns < display_columns || rows < display_rows;
    model.sent_valid = false;
    model.sent_status.clear();
}

std::string too_small_notice(const screen_model &model) {
    return "KZP needs a terminal of at least " + std::to_string(display_columns) + "x" +
           std::to_string(display_rows) + "; this one is " + std::to_string(model.columns) + "x" +
           std::to_string(model.rows);
}

void draw_changes(screen_model &model, screen_sink &sink, bool at_once) {
    const steady::time_point now = steady::now();
    if (model.too_small || (!at_once && now - model.last_draw < draw_interval)) return;
    const std::string status = status_line_text(model.columns);
    if (model.sent_valid && model.sent_generation == screen_generation() &&
        model.sent_status == status)
        return;
    model.last_draw = now;
    model.sent_generation = screen_generation();
    for (int row = 0; row < screen_rows; ++row) {
        int first = -1;
        int last = -1;
        for (int col = 0; col < screen_columns; ++col) {
            std::uint16_t &sent = model.sent[static_cast<std::size_t>(row * screen_columns + col)];
            const std::uint16_t cell = screen_cell(col, row);
            if (model.sent_valid && cell == sent) continue;
            sent = cell;
            if (first < 0) first = col;
            last = col;
        }
        if (first >= 0)
            sink.put_cells(first, row,
                           std::span(model.sent)
                               .subspan(static_cast<std::size_t>(row * screen_columns + first),
                                        static_cast<std::size_t>(last - first + 1)));
    }
    if (!model.sent_valid || status != model.sent_status) {
        put_status_line(status, model.columns, sink);
        model.sent_status = status;
    }
    model.sent_valid = true;
    sink.put_cursor(cursor_col(), cursor_row(), cursor_shape());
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
