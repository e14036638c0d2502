// The critical-error path, private to platform/: every disk access is counted and traced
// here, and may meet a fault the options ask for.
#pragma once

#include "platform/machine/config.h"

#include <cstdint>
#include <string>

namespace pc {

bool start_critical(const machine_config &config, std::string &message);
void end_critical();

// Counts and traces a disk access; ends the process at --stop-at's access. Returns the code
// of a --fault that this access meets, or -1.
int disk_access(disk_op op, const std::string &dos_path);
// With --trace-free, after a write on drive: a trace line "N room L:D BYTES", the bytes the
// disk (D from 1 in drive L:) has left after write access N, or -1 where the host limits it.
void trace_room(int drive);
// True when the access being served is the one --full-at names.
bool disk_full_now();
// Raises a critical error through the interrupt 24h vector and returns the handler's answer.
std::uint8_t raise_critical(std::uint8_t code, int drive, bool writing);

} // namespace pc
