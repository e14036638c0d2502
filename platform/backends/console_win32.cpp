// The console back end, the terminal of Windows: the PC's screen and the status line under it
// drawn in a screen buffer of the run's own through the screen model, keys read as the
// console's input records with their scan codes, the disk keys of the status line taken out
// of them as the terminal takes them, and the end signals acted on between waits. Ctrl-C is a
// control event (SIGINT) rather than a key, as the console is left to process it; a closed
// window is SIGHUP, noted on the event's own thread, which the wait sees within its tick.
#include "platform/backends/backend.h"
#include "platform/backends/console_display.h"
#include "platform/backends/console_keys.h"
#include "platform/backends/end_signals.h"
#include "platform/backends/program_keys.h"
#include "platform/backends/screen_model.h"
#include "platform/backends/status_line.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace pc {

namespace {

// How long a wait for a key sleeps before it looks at the end signals again.
constexpr DWORD signal_tick_ms = 50;
// The status of a run whose console is gone: as a hangup ends a run in a terminal.
constexpr int status_console_gone = 128 + 1;

struct console_state {
    bool started = false;                // set by start_terminal, cleared by end
    HANDLE input = INVALID_HANDLE_VALUE; // the console's input
    DWORD input_mode = 0;                // its mode before, given back at the end
    bool resized = false;                // a resize event came: the size is taken afresh
    screen_model model;                  // what the console shows now
};

console_state console;

void take_size() {
    int columns = 0;
    int rows = 0;
    take_console_size(columns, rows);
    resize_model(console.model, columns, rows);
    if (console.model.too_small) show_console_notice(too_small_notice(console.model));
}

int act_on_signals() {
    if (pending_end_signal() != 0) return 128 + pending_end_signal();
    if (console.resized) {
        console.resized = false;
        take_size();
    }
    return -1;
}

// The key word of an input record: 0 for any record that is no key press of the PC's.
std::uint16_t key_of(const INPUT_RECORD &record) {
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT && console_size_changed())
        console.resized = true;
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) return 0;
    const KEY_EVENT_RECORD &k = record.Event.KeyEvent;
    const DWORD held = k.dwControlKeyState;
    const bool right_alt = (held & RIGHT_ALT_PRESSED) != 0;
    const bool ctrl = (held & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
    console_press press;
    press.scan = static_cast<std::uint8_t>(k.wVirtualScanCode);
    press.character = static_cast<char16_t>(k.uChar.UnicodeChar);
    press.shift = (held & SHIFT_PRESSED) != 0;
    // AltGr arrives as the right Alt with Ctrl: it types a character, as a plain key does.
    press.alt = (held & LEFT_ALT_PRESSED) != 0 || (right_alt && !ctrl);
    press.ctrl = ctrl && !right_alt;
    return console_key_word(press);
}

struct console_backend final : backend {
    key_wait wait_key() override;
    int show_screen() override;
    void end() override;
};

console_backend backend_object;

key_wait console_backend::wait_key() {
    for (;;) {
        const int status = act_on_signals();
        if (status >= 0) return key_wait{0, status};
        draw_changes(console.model, console_sink(), true);
        const DWORD waited = ::WaitForSingleObject(console.input, signal_tick_ms);
        if (waited == WAIT_TIMEOUT) continue;
        INPUT_RECORD record{};
        DWORD read = 0;
        if (waited != WAIT_OBJECT_0 || !::ReadConsoleInputW(console.input, &record, 1, &read))
            return key_wait{0, status_console_gone};
        if (read == 0) continue;
        const std::uint16_t key = key_for_program(key_of(record), console.model);
        if (key != 0) return key_wait{key, -1};
    }
}

int console_backend::show_screen() {
    if (!console.started) return -1;
    const int status = act_on_signals();
    if (status < 0) draw_changes(console.model, console_sink(), false);
    return status;
}

void console_backend::end() {
    if (!console.started) return;
    console.started = false;
    end_console_display();
    ::SetConsoleMode(console.input, console.input_mode);
    restore_end_handlers();
}

} // namespace

backend *start_terminal(std::string &message) {
    if (console.started) return &backend_object;
    console.input = ::GetStdHandle(STD_INPUT_HANDLE);
    std::string reason;
    if (console.input == INVALID_HANDLE_VALUE || console.input == nullptr ||
        !::GetConsoleMode(console.input, &console.input_mode) || !start_console_display(reason)) {
        message = "no console: use --keys for a headless run";
        return nullptr;
    }
    install_end_handlers();
    // No line editing and no echo; Ctrl-C stays the console's, a control event; the window's
    // resizes come as records; a mouse click selects nothing (no quick edit) to hold the run.
    ::SetConsoleMode(console.input,
                     ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
    reset_status_line();
    console.resized = false;
    console.started = true;
    take_size();
    draw_changes(console.model, console_sink(), true);
    return &backend_object;
}

} // namespace pc
