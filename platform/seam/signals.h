// The host's signals that ask a run to end (SIGINT, SIGTERM, SIGHUP, SIGQUIT on POSIX), as
// platform/ catches them, private to platform/. A handler is called with the signal's own
// number, which a run's exit status carries (128 + the number).
#pragma once

#include <span>

namespace pc {

// Their numbers on this host.
std::span<const int> end_signal_numbers();

// Puts on_signal in for each of them, keeping what each did before. A signal that the process
// was started to ignore (under nohup, say) is ignored again at once. A call that waits is not
// restarted after the handler: the wait ends at once.
void catch_end_signals(void (*on_signal)(int));
// Gives each of them back what it did before catch_end_signals.
void restore_end_signals();
// Holds them off for the rest of the process: none reaches a handler from now on.
void block_end_signals();

} // namespace pc
