// The machine brought up and down, private to platform/. Nothing above platform/ includes
// this, apart from tests and tools that build a machine.
#pragma once

#include "platform/machine/config.h"
#include "platform/pc.h"

#include <string>

namespace pc {

// Brings the machine up: drives, memory, the back end, dumps. Returns false with a message
// naming the option when a directory or file given cannot be used.
bool start_machine(const machine_config &config, std::string &message);

// The exit status of a run whose changes to a floppy image could not be written into it, and
// which was rolled back for that.
constexpr int status_image_not_written = 4;

// The one way the machine ends: files left open are discarded, the back end gives the
// terminal back, the images take the run's changes, the run's changes are committed (status 0,
// every image taking them) or else rolled back, the dumps and the trace are closed, and the
// process exits with status: status_not_rolled_back, whatever it was given, after a
// pc_rollback_run that could not be made.
[[noreturn]] void end_machine(int status);

// The machine let go without ending the process, for a program that embeds it (a test, whose
// folders go next): its run is put back as a start again would put it back, and what it holds
// open is closed: the files, the keys file, the dumps and the trace, the images' work, the
// logs of the runs it committed and the disks' folders, with their locks. Windows removes no
// folder while a handle holds it or a file in it. start_machine starts the machine afresh.
void stop_machine();

} // namespace pc
