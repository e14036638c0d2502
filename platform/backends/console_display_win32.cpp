// The console's display: the PC's cells as CHAR_INFOs, each character its code page 437
// glyph and each attribute the console's own, which has the VGA's bit order (blue, green,
// red, intensity, then the same for the background); the blink bit is a bright background,
// as in the pictures. The run draws in a screen buffer of its own, so that the console's
// buffer, with what it showed before, comes back whole at the end.
#include "platform/backends/console_display.h"
#include "platform/bios/cp437.h"

#include <vector>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace pc {

namespace {

struct console_display_state {
    HANDLE own = INVALID_HANDLE_VALUE;      // the run's screen buffer, active while it runs
    HANDLE original = INVALID_HANDLE_VALUE; // the console's buffer before, active again at the end
    DWORD original_mode = 0;                // the original buffer's output mode
    int columns = 0;                        // the window's size, at the last resize
    int rows = 0;
};

console_display_state console;

CHAR_INFO cell_of(std::uint16_t cell) {
    CHAR_INFO c{};
    const char32_t glyph = cp437_glyph(static_cast<std::uint8_t>(cell & 0xFF));
    c.Char.UnicodeChar = static_cast<WCHAR>(glyph == 0 ? U' ' : glyph);
    c.Attributes = static_cast<WORD>(cell >> 8);
    return c;
}

void write_run(int col, int row, std::span<const std::uint16_t> cells) {
    if (cells.empty()) return;
    std::vector<CHAR_INFO> run;
    run.reserve(cells.size());
    for (const std::uint16_t cell : cells) run.push_back(cell_of(cell));
    const COORD size{static_cast<SHORT>(run.size()), 1};
    SMALL_RECT where{static_cast<SHORT>(col), static_cast<SHORT>(row),
                     static_cast<SHORT>(col + static_cast<int>(run.size()) - 1),
                     static_cast<SHORT>(row)};
    ::WriteConsoleOutputW(console.own, run.data(), size, COORD{0, 0}, &where);
}

void clear_buffer() {
    const DWORD cells = static_cast<DWORD>(console.columns * console.rows);
    DWORD done = 0;
    ::FillConsoleOutputCharacterW(console.own, L' ', cells, COORD{0, 0}, &done);
    ::FillConsoleOutputAttribute(console.own, 0x07, cells, COORD{0, 0}, &done);
}

struct console_sink_object final : screen_sink {
    void put_cells(int col, int row, std::span<const std::uint16_t> cells) override {
        write_run(col, row, cells);
    }
    void put_status(std::span<const std::uint16_t> cells) override {
        write_run(0, screen_rows, cells);
    }
    void put_cursor(int col, int row, std::uint16_t shape) override;
    void flush() override {}
};

console_sink_object sink;

void console_sink_object::put_cursor(int col, int row, std::uint16_t shape) {
    // Bit 5 of the start line hides the cursor, as on the PC's adapter; the lines it spans of
    // a cell's 16 are the console's percentage of the cell.
    const int start = (shape >> 8) & 0x1F;
    const int end = shape & 0x1F;
    CONSOLE_CURSOR_INFO info{};
    info.bVisible = (shape & 0x2000) == 0;
    info.dwSize = static_cast<DWORD>(end >= start ? (end - start + 1) * 100 / 16 : 100);
    if (info.dwSize < 1) info.dwSize = 1;
    if (info.dwSize > 100) info.dwSize = 100;
    ::SetConsoleCursorInfo(console.own, &info);
    ::SetConsoleCursorPosition(console.own,
                               COORD{static_cast<SHORT>(col), static_cast<SHORT>(row)});
}

} // namespace

bool start_console_display(std::string &reason) {
    console.original = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (console.original == INVALID_HANDLE_VALUE || console.original == nullptr ||
        !::GetConsoleMode(console.original, &console.original_mode)) {
        reason = "no console";
        return false;
    }
    console.own = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (console.own == INVALID_HANDLE_VALUE) {
        reason = "the console gives no screen buffer";
        return false;
    }
    // No wrapping and no scrolling at the last cell: the status line fills the last row.
    ::SetConsoleMode(console.own, ENABLE_PROCESSED_OUTPUT);
    ::SetConsoleActiveScreenBuffer(console.own);
    return true;
}

bool console_size_changed() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(console.own, &info);
    return info.srWindow.Right - info.srWindow.Left + 1 != console.columns ||
           info.srWindow.Bottom - info.srWindow.Top + 1 != console.rows;
}

void take_console_size(int &columns, int &rows) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(console.own, &info);
    columns = info.srWindow.Right - info.srWindow.Left + 1;
    rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    // The buffer is the window, so that the window shows row 0 on and nothing scrolls. Only a
    // buffer of another size is set: setting it sends a resize record of its own.
    if (info.dwSize.X != columns || info.dwSize.Y != rows || info.srWindow.Top != 0 ||
        info.srWindow.Left != 0) {
        ::SetConsoleScreenBufferSize(console.own,
                                     COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)});
        SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
        ::SetConsoleWindowInfo(console.own, TRUE, &window);
    }
    console.columns = columns;
    console.rows = rows;
    clear_buffer();
}

void show_console_notice(const std::string &text) {
    clear_buffer();
    CONSOLE_CURSOR_INFO hidden{1, FALSE};
    ::SetConsoleCursorInfo(console.own, &hidden);
    // Line by line from the top, each cut to the window's width.
    int row = 0;
    std::vector<std::uint16_t> cells;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size() && text[at] != '\n') {
            if (static_cast<int>(cells.size()) < console.columns)
                cells.push_back(
                    static_cast<std::uint16_t>(0x0700 | static_cast<std::uint8_t>(text[at])));
            continue;
        }
        if (row < console.rows) write_run(0, row++, cells);
        cells.clear();
    }
}

screen_sink &console_sink() {
    return sink;
}

void end_console_display() {
    if (console.own == INVALID_HANDLE_VALUE) return;
    ::SetConsoleActiveScreenBuffer(console.original);
    ::SetConsoleMode(console.original, console.original_mode);
    ::CloseHandle(console.own);
    console.own = INVALID_HANDLE_VALUE;
}

} // namespace pc
