#include "platform/backends/end_signals.h"

namespace pc {

namespace {

volatile std::sig_atomic_t end_signal = 0;
std::array<struct sigaction, end_signals.size()> old_actions{};

void on_end_signal(int signal) {
    end_signal = signal;
}

} // namespace

void install_end_handlers() {
    end_signal = 0;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = on_end_signal;
    // One call sets the handler and learns the old one; a signal the run was started to
    // ignore (under nohup, say) is ignored again at once.
    for (std::size_t i = 0; i < end_signals.size(); ++i) {
        struct sigaction &old = old_actions[i];
        sigaction(end_signals[i], &action, &old);
        if (old.sa_handler == SIG_IGN) sigaction(end_signals[i], &old, nullptr);
    }
}

void restore_end_handlers() {
    for (std::size_t i = 0; i < end_signals.size(); ++i)
        sigaction(end_signals[i], &old_actions[i], nullptr);
}

int pending_end_signal() {
    return end_signal;
}

} // namespace pc
