// The seam's end signals on a POSIX host, with sigaction: one call sets a handler and learns
// the old one.
#include "platform/seam/signals.h"

#include <array>
#include <csignal>

namespace pc {

namespace {

constexpr std::array<int, 4> numbers = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

struct signals_state {
    // What each signal did before catch_end_signals, for restore_end_signals.
    std::array<struct sigaction, numbers.size()> old_actions{};
};

signals_state signals;

} // namespace

std::span<const int> end_signal_numbers() {
    return numbers;
}

void catch_end_signals(void (*on_signal)(int)) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_signal;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        struct sigaction &old = signals.old_actions[i];
        sigaction(numbers[i], &action, &old);
        if (old.sa_handler == SIG_IGN) sigaction(numbers[i], &old, nullptr);
    }
}

void restore_end_signals() {
    for (std::size_t i = 0; i < numbers.size(); ++i)
        sigaction(numbers[i], &signals.old_actions[i], nullptr);
}

void block_end_signals() {
    sigset_t ending;
    sigemptyset(&ending);
    for (const int s : numbers) sigaddset(&ending, s);
    sigprocmask(SIG_BLOCK, &ending, nullptr);
}

} // namespace pc
