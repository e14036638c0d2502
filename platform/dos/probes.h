// The test probes of the virtual PC, private to platform/: every disk access is counted here,
// and the options that test the PC act on it by its number or its path: --trace and
// --trace-free list the accesses, --stop-at ends the process at one, --dump-at dumps the
// screen at one, --fault-at and --fault raise a critical error, --full-at fills a disk.
#pragma once

#include "platform/machine/config.h"

#include <string>

namespace pc {

bool start_probes(const machine_config &config, std::string &message);
void end_probes();

// Counts and traces a disk access; ends the process at --stop-at's access. Returns the code
// of a --fault that this access meets, or -1.
int disk_access(disk_op op, const std::string &dos_path);
// With --trace-free, after a write on drive: a trace line "N room L:D BYTES", the bytes the
// disk (D from 1 in drive L:) has left after write access N, or -1 where the host limits it.
void trace_room(int drive);
// True when the access being served is the one --full-at names.
bool disk_full_now();

} // namespace pc
