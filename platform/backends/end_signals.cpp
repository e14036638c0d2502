#include "platform/backends/end_signals.h"
#include "platform/seam/signals.h"

#include <atomic>

namespace pc {

namespace {

// A lock-free atomic may be set from a signal handler.
static_assert(std::atomic<int>::is_always_lock_free);

struct end_signals_state {
    std::atomic<int> noted{0}; // the end signal come since the handlers went in, or 0: set by
                               // the handler, cleared by install_end_handlers
};

end_signals_state end_signals;

void on_end_signal(int signal) {
    end_signals.noted = signal;
}

} // namespace

void install_end_handlers() {
    end_signals.noted = 0;
    catch_end_signals(on_end_signal);
}

void restore_end_handlers() {
    restore_end_signals();
}

int pending_end_signal() {
    return end_signals.noted;
}

} // namespace pc
