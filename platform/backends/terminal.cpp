// The terminal back end: the PC's screen drawn in the terminal through ncurses, the status
// line under it, and keys read from the terminal as raw bytes through the key decoder.
//
// The screen model keeps a copy of the cells last sent and sends only each row's changed
// range; what it needs of curses is four calls: send a run of cells, place the cursor, set
// its shape, flush.
#include "platform/backends/backend.h"
#include "platform/backends/colours.h"
#include "platform/backends/end_signals.h"
#include "platform/backends/keys.h"
#include "platform/backends/status_line.h"
#include "platform/bios/cp437.h"
#include "platform/bios/scan_codes.h"
#include "platform/bios/video.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace pc {

namespace {

using steady = std::chrono::steady_clock;

constexpr int needed_columns = screen_columns;
constexpr int needed_rows = screen_rows + 1; // the screen and the status line
constexpr int status_row = screen_rows;
constexpr std::uint8_t status_attribute = 0x70; // black on grey
// While the program works, the screen is drawn at most this often (about 30 times a second).
constexpr std::chrono::milliseconds draw_interval{33};

// Set by the SIGWINCH handler; the key loop and the refresh act on it (and on an end signal).
volatile std::sig_atomic_t resize_pending = 0; // the terminal has changed size

void on_resize(int) {
    resize_pending = 1;
}

// The terminal's bytes as they come: the tty is in cbreak mode, so there is no line editing
// and no echo, but Ctrl-C still raises SIGINT.
struct tty_source final : byte_source {
    std::array<unsigned char, 64> buffer{}; // the last read
    std::size_t at = 0;                     // the next byte of it to hand out
    std::size_t size = 0;                   // how many bytes it holds
    int pushed = -1;                        // a byte given back, or -1
    bool lost = false;                      // end of input or a read error: the terminal is gone

    int get(int wait_ms) override;
    void unget(int byte) override { pushed = byte; }
};

struct terminal_state {
    bool started = false;              // set by start_terminal, cleared by end
    SCREEN *screen = nullptr;          // the curses screen on stdin and stdout
    struct sigaction old_winch {};     // what SIGWINCH did before
    tty_source input;                  // the key decoder's bytes
    std::array<wchar_t, 256> glyphs{}; // what each code page 437 byte is shown as
    int columns = 0;                   // the terminal's size, at the last resize
    int rows = 0;
    bool too_small = false; // no room for the screen and the status line: a notice shows instead
    // The screen model: what the terminal shows now.
    std::array<std::uint16_t, screen_columns * screen_rows> sent{}; // cells as last sent
    bool sent_valid = false;           // false before the first draw and after a resize
    std::uint32_t sent_generation = 0; // screen_generation() at the last draw
    std::string sent_status;           // the status line as last sent
    steady::time_point last_draw{};    // when the last draw went out
};

terminal_state terminal;

sigset_t watched_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : end_signals) sigaddset(&set, s);
    sigaddset(&set, SIGWINCH);
    return set;
}

int tty_source::get(int wait_ms) {
    if (pushed >= 0) {
        const int b = pushed;
        pushed = -1;
        return b;
    }
    if (at < size) return buffer[at++];
    if (lost) return -1;
    const steady::time_point deadline = steady::now() + std::chrono::milliseconds(wait_ms);
    const sigset_t watched = watched_signals();
    for (;;) {
        timespec ts{};
        if (wait_ms >= 0) {
            const auto left = std::max(steady::duration::zero(), deadline - steady::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            ts.tv_sec = static_cast<time_t>(ns / 1000000000);
            ts.tv_nsec = static_cast<long>(ns % 1000000000);
        }
        // The signals are held from the look at the flags until ppoll waits with them let in
        // again, so that one arriving in between still cuts the wait short.
        sigset_t before;
        sigprocmask(SIG_BLOCK, &watched, &before);
        if (wait_ms < 0 && (pending_end_signal() != 0 || resize_pending != 0)) {
            sigprocmask(SIG_SETMASK, &before, nullptr);
            return -1;
        }
        pollfd pfd{STDIN_FILENO, POLLIN, 0};
        const int ready = ppoll(&pfd, 1, wait_ms < 0 ? nullptr : &ts, &before);
        const int error = errno;
        sigprocmask(SIG_SETMASK, &before, nullptr);
        if (ready < 0 && error == EINTR) continue;
        if (ready < 0) {
            lost = true;
            return -1;
        }
        if (ready == 0) return -1;
        const ssize_t n = read(STDIN_FILENO, buffer.data(), buffer.size());
        if (n > 0) {
            size = static_cast<std::size_t>(n);
            at = 1;
            return buffer[0];
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        lost = true;
        return -1;
    }
}

// ---- the curses side ----

void send_cells(int col, int row, const std::uint16_t *cells, int count) {
    std::vector<cchar_t> run(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const wchar_t text[2] = {terminal.glyphs[cells[i] & 0xFF], L'\0'};
        const curses_look look = curses_look_of(static_cast<std::uint8_t>(cells[i] >> 8));
        setcchar(&run[static_cast<std::size_t>(i)], text, look.attrs, look.pair, nullptr);
    }
    mvadd_wchnstr(row, col, run.data(), count);
}

void send_cursor(int col, int row, std::uint16_t shape) {
    // Bit 5 of the start line hides the cursor, as on the PC's adapter.
    if ((shape & 0x2000) != 0) {
        curs_set(0);
        // Where curs_set cannot hide it, the cursor waits out of the way.
        move(status_row, terminal.columns - 1);
        return;
    }
    const int start = (shape >> 8) & 0x1F;
    const int end = shape & 0x1F;
    curs_set(end - start >= 4 ? 2 : 1); // a block cursor, or the usual underline
    move(row, col);
}

void send_flush() {
    refresh();
}

// ---- the screen model ----

void draw_too_small() {
    erase();
    const std::string text = "KZP needs a terminal of at least " + std::to_string(needed_columns) +
                             "x" + std::to_string(needed_rows) + "; this one is " +
                             std::to_string(terminal.columns) + "x" + std::to_string(terminal.rows);
    mvaddstr(0, 0, text.c_str());
    curs_set(0);
    refresh();
}

// Takes the terminal's size after a resize; everything is sent afresh.
void take_size() {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0 &&
        is_term_resized(ws.ws_row, ws.ws_col))
        resizeterm(ws.ws_row, ws.ws_col);
    terminal.columns = COLS;
    terminal.rows = LINES;
    terminal.too_small = COLS < needed_columns || LINES < needed_rows;
    terminal.sent_valid = false;
    terminal.sent_status.clear();
    erase();
    // A resize may leave anything on the terminal: the next flush paints all of it.
    clearok(stdscr, TRUE);
    if (terminal.too_small) draw_too_small();
}

// Sends what changed since the last draw; unless at_once, not sooner than draw_interval after it.
void draw(bool at_once) {
    const steady::time_point now = steady::now();
    if (terminal.too_small || (!at_once && now - terminal.last_draw < draw_interval)) return;
    const std::string status = status_line_text(terminal.columns);
    if (terminal.sent_valid && terminal.sent_generation == screen_generation() &&
        terminal.sent_status == status)
        return;
    terminal.last_draw = now;
    terminal.sent_generation = screen_generation();
    for (int row = 0; row < screen_rows; ++row) {
        int first = -1;
        int last = -1;
        for (int col = 0; col < screen_columns; ++col) {
            std::uint16_t &sent =
                terminal.sent[static_cast<std::size_t>(row * screen_columns + col)];
            const std::uint16_t cell = screen_cell(col, row);
            if (terminal.sent_valid && cell == sent) continue;
            sent = cell;
            if (first < 0) first = col;
            last = col;
        }
        if (first >= 0)
            send_cells(first, row,
                       &terminal.sent[static_cast<std::size_t>(row * screen_columns + first)],
                       last - first + 1);
    }
    if (!terminal.sent_valid || status != terminal.sent_status) {
        std::vector<std::uint16_t> line(static_cast<std::size_t>(terminal.columns),
                                        std::uint16_t{status_attribute << 8 | ' '});
        for (std::size_t i = 0; i < status.size() && i < line.size(); ++i)
            line[i] = static_cast<std::uint16_t>(status_attribute << 8 |
                                                 static_cast<std::uint8_t>(status[i]));
        send_cells(0, status_row, line.data(), terminal.columns);
        terminal.sent_status = status;
    }
    terminal.sent_valid = true;
    send_cursor(cursor_col(), cursor_row(), cursor_shape());
    send_flush();
}

// ---- start, signals, end ----

bool utf8_locale() {
    const char *codeset = nl_langinfo(CODESET);
    return std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0;
}

// ncursesw writes the glyphs in the locale's character set, and a C or POSIX locale (usual in
// scripts and containers) has no box drawing at all; nearly every terminal takes UTF-8.
void choose_locale() {
    if (std::setlocale(LC_CTYPE, "") != nullptr && utf8_locale()) return;
    for (const char *name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
        if (std::setlocale(LC_CTYPE, name) != nullptr && utf8_locale()) return;
}

void make_glyphs() {
    for (int ch = 0; ch < 256; ++ch) {
        const auto glyph = static_cast<wchar_t>(cp437_glyph(static_cast<std::uint8_t>(ch)));
        // A glyph the locale cannot show in one column would shift the rest of its row.
        terminal.glyphs[static_cast<std::size_t>(ch)] = wcwidth(glyph) == 1 ? glyph : L'?';
    }
}

void install_handlers() {
    install_end_handlers();
    resize_pending = 0;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_resize;
    sigaction(SIGWINCH, &action, &terminal.old_winch);
}

void restore_handlers() {
    restore_end_handlers();
    sigaction(SIGWINCH, &terminal.old_winch, nullptr);
}

bool terminal_type_known();

// Takes a new size; returns the status the run ends with for a signal that asked for it,
// or -1.
int act_on_signals() {
    if (pending_end_signal() != 0) return 128 + pending_end_signal();
    if (resize_pending != 0) {
        resize_pending = 0;
        take_size();
    }
    return -1;
}

struct terminal_backend final : backend {
    key_wait wait_key() override;
    int show_screen() override;
    void end() override;
};

terminal_backend backend_object;

key_wait terminal_backend::wait_key() {
    for (;;) {
        const int status = act_on_signals();
        if (status >= 0) return key_wait{0, status};
        // With the terminal gone no key can come: the run ends as on a hangup.
        if (terminal.input.lost) return key_wait{0, 128 + SIGHUP};
        draw(true);
        const std::uint16_t key = decode_key(terminal.input);
        // Keys typed while the screen cannot be seen are not answers to it.
        if (key == 0 || terminal.too_small) continue;
        if (status_line_key(key)) continue;
        return key_wait{key == key_second_f1 ? key_f1 : key, -1};
    }
}

int terminal_backend::show_screen() {
    if (!terminal.started) return -1;
    const int status = act_on_signals();
    if (status < 0) draw(false);
    return status;
}

void terminal_backend::end() {
    if (!terminal.started) return;
    terminal.started = false;
    curs_set(1);
    endwin();
    delscreen(terminal.screen);
    terminal.screen = nullptr;
    restore_handlers();
}

} // namespace

backend *start_terminal(std::string &message) {
    if (terminal.started) return &backend_object;
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        message = "no terminal: use --keys for a headless run";
        return nullptr;
    }
    if (!terminal_type_known()) {
        const char *type = std::getenv("TERM");
        message = std::string("no terminal: cannot drive a terminal of type \"") +
                  (type != nullptr ? type : "") + "\"; use --keys for a headless run";
        return nullptr;
    }
    choose_locale();
    // Our handlers go in first: curses then leaves these signals to us.
    install_handlers();
    terminal.screen = newterm(nullptr, stdout, stdin);
    if (terminal.screen == nullptr) {
        restore_handlers();
        message = "no terminal: curses cannot start on it; use --keys for a headless run";
        return nullptr;
    }
    set_term(terminal.screen);
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE); // the key decoder reads the raw bytes
    typeahead(-1);         // curses must never read the input behind the decoder's back
    start_colours();
    make_glyphs();
    reset_status_line();
    terminal.input = tty_source{};
    terminal.started = true;
    take_size();
    draw(true);
    return &backend_object;
}

} // namespace pc

// term.h names the terminal's capabilities as macros with everyday names (lines, columns), so
// it comes after all the code above.
#include <term.h>

namespace pc {

namespace {

// Whether the terminal database knows TERM. Asked apart from newterm, which on an unknown
// type fails without giving back what it took.
bool terminal_type_known() {
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
    del_curterm(cur_term);
    return true;
}

} // namespace

} // namespace pc
