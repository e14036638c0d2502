// The seam's end signals on Windows: the console's control events, which Windows delivers on
// a thread of their own. Ctrl-C is SIGINT and Ctrl-Break SIGBREAK; a closed console window is
// SIGHUP, as a closed terminal is, and a logoff or shutdown SIGTERM. For those three Windows
// ends the process when the handler returns (or some seconds after the event), so the handler
// notes the signal and then waits, leaving the main thread, which sees the note within a
// wait's tick, the time to roll the run back and end the process itself.
#include "platform/seam/signals.h"
#include "platform/seam/win32.h"

#include <array>
#include <atomic>
#include <csignal>

namespace pc {

namespace {

constexpr int sighup = 1; // as on POSIX, for the exit status of a closed window (129)

constexpr std::array<int, 4> numbers = {SIGINT, SIGTERM, SIGBREAK, sighup};

struct signals_state {
    void (*on_signal)(int) = nullptr; // the handler catch_end_signals put in
    std::atomic<bool> caught{false};  // the console's events go to on_signal
    std::atomic<bool> blocked{false}; // held off for good by block_end_signals
};

signals_state signals;

int number_of(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT: return SIGINT;
    case CTRL_BREAK_EVENT: return SIGBREAK;
    case CTRL_CLOSE_EVENT: return sighup;
    default: return SIGTERM; // CTRL_LOGOFF_EVENT, CTRL_SHUTDOWN_EVENT
    }
}

BOOL WINAPI on_event(DWORD event) {
    if (!signals.caught) return FALSE;
    if (!signals.blocked && signals.on_signal != nullptr) signals.on_signal(number_of(event));
    const bool process_ends = event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT;
    // The main thread ends the process; Windows ends it in any case a few seconds on.
    if (process_ends) ::Sleep(INFINITE);
    return TRUE;
}

} // namespace

std::span<const int> end_signal_numbers() {
    return numbers;
}

void catch_end_signals(void (*on_signal)(int)) {
    signals.on_signal = on_signal;
    signals.caught = true;
    ::SetConsoleCtrlHandler(on_event, TRUE);
}

void restore_end_signals() {
    signals.caught = false;
    ::SetConsoleCtrlHandler(on_event, FALSE);
}

void block_end_signals() {
    signals.blocked = true;
}

} // namespace pc
