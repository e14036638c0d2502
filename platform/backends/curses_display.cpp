// The curses display: each cell drawn as its code page 437 glyph in the look of its
// attribute, the status line on the row under the screen, and the cursor in the PC's shape.
// What the screen model sends is four calls of curses: a run of cells, the cursor's place, its
// shape, a refresh.
#include "platform/backends/curses_display.h"
#include "platform/backends/colours.h"
#include "platform/bios/cp437.h"

#include <array>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace pc {

namespace {

constexpr int status_row = screen_rows;

struct display_state {
    SCREEN *screen = nullptr;          // the curses screen on stdin and stdout, while started
    std::array<wchar_t, 256> glyphs{}; // what each code page 437 byte is shown as
};

display_state display;

void send_cells(int col, int row, std::span<const std::uint16_t> cells) {
    const int count = static_cast<int>(cells.size());
    std::vector<cchar_t> run(cells.size());
    for (int i = 0; i < count; ++i) {
        const std::uint16_t cell = cells[static_cast<std::size_t>(i)];
        const wchar_t text[2] = {display.glyphs[cell & 0xFF], L'\0'};
        const curses_look look = curses_look_of(static_cast<std::uint8_t>(cell >> 8));
        setcchar(&run[static_cast<std::size_t>(i)], text, look.attrs, look.pair, nullptr);
    }
    mvadd_wchnstr(row, col, run.data(), count);
}

struct curses_sink final : screen_sink {
    void put_cells(int col, int row, std::span<const std::uint16_t> cells) override {
        send_cells(col, row, cells);
    }
    void put_status(std::span<const std::uint16_t> cells) override {
        send_cells(0, status_row, cells);
    }
    void put_cursor(int col, int row, std::uint16_t shape) override;
    void flush() override { refresh(); }
};

curses_sink sink;

void curses_sink::put_cursor(int col, int row, std::uint16_t shape) {
    // Bit 5 of the start line hides the cursor, as on the PC's adapter.
    if ((shape & 0x2000) != 0) {
        curs_set(0);
        // Where curs_set cannot hide it, the cursor waits out of the way, where the model says.
        move(row, col);
        return;
    }
    const int start = (shape >> 8) & 0x1F;
    const int end = shape & 0x1F;
    curs_set(end - start >= 4 ? 2 : 1); // a block cursor, or the usual underline
    move(row, col);
}

bool utf8_locale() {
    const char *codeset = nl_langinfo(CODESET);
    return std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0;
}

void make_glyphs() {
    for (int ch = 0; ch < 256; ++ch) {
        const auto glyph = static_cast<wchar_t>(cp437_glyph(static_cast<std::uint8_t>(ch)));
        // A glyph the locale cannot show in one column would shift the rest of its row.
        display.glyphs[static_cast<std::size_t>(ch)] = wcwidth(glyph) == 1 ? glyph : L'?';
    }
}

} // namespace

// ncursesw writes the glyphs in the locale's character set, and a C or POSIX locale (usual in
// scripts and containers) has no box drawing at all; nearly every terminal takes UTF-8.
void choose_utf8_locale() {
    if (std::setlocale(LC_CTYPE, "") != nullptr && utf8_locale()) return;
    for (const char *name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        if (std::setlocale(LC_CTYPE, name) != nullptr && utf8_locale()) return;
}

bool start_display() {
    display.screen = newterm(nullptr, stdout, stdin);
    if (display.screen == nullptr) return false;
    set_term(display.screen);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE); // the key decoder reads the raw bytes
    typeahead(-1);         // curses must never read the input behind the decoder's back
    start_colours();
    make_glyphs();
    return true;
}

void take_display_size(int &columns, int &rows) {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0 &&
        is_term_resized(ws.ws_row, ws.ws_col))
        resizeterm(ws.ws_row, ws.ws_col);
    columns = COLS;
    rows = LINES;
    erase();
    // A resize may leave anything on the terminal: the next flush paints all of it.
    clearok(stdscr, TRUE);
}

void show_notice(const std::string &text) {
    erase();
    mvaddstr(0, 0, text.c_str());
    curs_set(0);
    refresh();
}

screen_sink &display_sink() {
    return sink;
}

void end_display() {
    curs_set(1);
    endwin();
    delscreen(display.screen);
    display.screen = nullptr;
}

} // namespace pc

// term.h names the terminal's capabilities as macros with everyday names (lines, columns), so
// it comes after all the code above.
#include <term.h>

namespace pc {

bool terminal_type_known() {
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
    del_curterm(cur_term);
    return true;
}

std::string terminal_lacks() {
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return "a terminal description";
    // tigetstr gives a null pointer for a capability the terminal lacks, and (char *)-1 for a
    // name that is no string capability at all.
    const auto has = [](const char *name) {
        const char *value = tigetstr(name);
        return value != nullptr && value != reinterpret_cast<char *>(-1);
    };
    std::vector<std::string> lacking;
    // The screen model draws every cell in its place and paints the display afresh after a
    // resize; without colours the installer's boxes would not stand out from the screen.
    if (!has("cup")) lacking.emplace_back("cursor addressing");
    if (!has("clear")) lacking.emplace_back("clearing");
    if (tigetnum("colors") < 8 || (!has("setaf") && !has("setf")))
        lacking.emplace_back("8 colours");
    del_curterm(cur_term);
    std::string words;
    for (std::size_t i = 0; i < lacking.size(); ++i)
        words += (i == 0 ? "" : i + 1 == lacking.size() ? " and " : ", ") + lacking[i];
    return words;
}

} // namespace pc
