// The terminal back end: the PC's screen and the status line drawn on the curses display
// through the screen model, which fits them to the terminal's height; keys read from the
// terminal as raw bytes through the key decoder, the view's key and the disk keys of the
// status line taken out of them; and the terminal's resizes and the signals that end a run
// acted on between waits.
#include "platform/backends/backend.h"
#include "platform/backends/curses_display.h"
#include "platform/backends/end_signals.h"
#include "platform/backends/keys.h"
#include "platform/backends/program_keys.h"
#include "platform/backends/screen_model.h"
#include "platform/backends/status_line.h"
#include "platform/backends/tty_input.h"
#include "platform/seam/signals.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace pc {

namespace {

// Set by the SIGWINCH handler; the key loop and the refresh act on it (and on an end signal).
volatile std::sig_atomic_t resize_pending = 0; // the terminal has changed size

void on_resize(int) {
    resize_pending = 1;
}

struct terminal_state {
    bool started = false;          // set by start_terminal, cleared by end
    struct sigaction old_winch {}; // what SIGWINCH did before
    tty_source input;              // the key decoder's bytes
    screen_model model;            // what the terminal shows now
};

terminal_state terminal;

sigset_t watched_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : end_signal_numbers()) sigaddset(&set, s);
    sigaddset(&set, SIGWINCH);
    return set;
}

// Whether a wait for a key must end for a signal: the run is to end, or the terminal resized.
bool signal_waiting() {
    return pending_end_signal() != 0 || resize_pending != 0;
}

// Takes the terminal's size after a resize; everything is sent afresh.
void take_size() {
    int columns = 0;
    int rows = 0;
    take_display_size(columns, rows);
    resize_model(terminal.model, columns, rows);
    if (terminal.model.too_small) show_notice(too_small_notice(terminal.model));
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
        draw_changes(terminal.model, display_sink(), true);
        // A status line drawn over the screen for a while goes when that while is over, key
        // or no key.
        const int settles_in = view_settles_in_ms(terminal.model);
        if (settles_in >= 0 && !terminal.input.ready_within(settles_in)) continue;
        const std::uint16_t key = key_for_program(decode_key(terminal.input), terminal.model);
        if (key != 0) return key_wait{key, -1};
    }
}

int terminal_backend::show_screen() {
    if (!terminal.started) return -1;
    const int status = act_on_signals();
    if (status < 0) draw_changes(terminal.model, display_sink(), false);
    return status;
}

void terminal_backend::end() {
    if (!terminal.started) return;
    terminal.started = false;
    end_display();
    restore_handlers();
}

} // namespace

backend *start_terminal(std::string &message) {
    if (terminal.started) return &backend_object;
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        message = "no terminal: use --keys for a headless run";
        return nullptr;
    }
    const char *type = std::getenv("TERM");
    const std::string type_name = type != nullptr ? type : "";
    if (!terminal_type_known()) {
        message = "no terminal: cannot drive a terminal of type \"" + type_name +
                  "\"; use --keys for a headless run";
        return nullptr;
    }
    // Refused before anything is drawn: such a terminal would show the status line alone.
    if (const std::string lacks = terminal_lacks(); !lacks.empty()) {
        message = "no terminal: a terminal of type \"" + type_name + "\" lacks " + lacks +
                  ", which the PC's screen needs; use --keys for a headless run";
        return nullptr;
    }
    choose_utf8_locale();
    // Our handlers go in first: curses then leaves these signals to us.
    install_handlers();
    if (!start_display()) {
        restore_handlers();
        message = "no terminal: curses cannot start on it; use --keys for a headless run";
        return nullptr;
    }
    reset_status_line();
    terminal.input = tty_source{};
    terminal.input.watched = watched_signals();
    terminal.input.signalled = signal_waiting;
    terminal.started = true;
    take_size();
    draw_changes(terminal.model, display_sink(), true);
    return &backend_object;
}

} // namespace pc
