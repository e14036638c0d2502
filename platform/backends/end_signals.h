// The signals that end a run (SIGINT, SIGTERM, SIGHUP, SIGQUIT), shared by both back ends: a
// handler only notes the signal, and the run acts on it at its next service or wait, so that
// the machine's way out rolls the run's changes back. The seam catches them. Private to
// platform/.
#pragma once

namespace pc {

// Clears the noted signal and puts the handlers in, keeping what each signal did before. A
// signal ignored by whoever started the run (nohup) stays ignored. No call is restarted after
// one: a wait for input ends at once.
void install_end_handlers();
// Gives each signal back what it did before install_end_handlers.
void restore_end_handlers();
// The host's number of the signal noted since, or 0.
int pending_end_signal();

} // namespace pc
