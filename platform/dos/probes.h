// The test probes of the virtual PC, private to platform/: every disk access is counted here,
// and the options that test the PC act on it by its number or its path: --trace and
// --trace-free list the accesses, --stop-at ends the process at one, --dump-at dumps the
// screen at one, --fault-at and --fault raise a critical error, --full-at fills a disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

enum class disk_op : std::uint8_t {
    open,
    create,
    read,
    write,
    close,
    remove,
    mkdir,
    find,       // 4Eh
    rename,     // 56h
    free_space, // 36h
};
const char *disk_op_name(disk_op op);

struct fault_config {
    std::uint8_t code = 0;
    bool any_op = false;
    disk_op op = disk_op::open;
    std::string pattern;    // DOS path pattern with * and ?
    std::int32_t times = 1; // -1: always
};

// What the probes act on, filled in from the machine's options at each start.
struct probe_options {
    std::vector<fault_config> faults; // --fault, in the order given
    std::string trace_file;           // --trace: every disk access, one line each; or empty
    bool trace_free = false;          // --trace-free: room lines after writes
    std::uint32_t stop_at = 0;        // --stop-at: end the process at this access (from 1), or 0
    std::uint32_t dump_at = 0;        // --dump-at: dump the screen at this access, or 0
    std::uint32_t fault_at = 0;       // --fault-at: raise fault_at_code at this access, or 0
    std::uint8_t fault_at_code = 0;   // and its critical error
    std::uint32_t full_at = 0;        // --full-at: this access (a write) fills its disk, or 0
    // Dumps the screen for --dump-at: the screen dumps lie above the DOS layer, so the machine
    // hands this in; none, and no dump, where it is null.
    void (*dump_screen)(std::uint32_t access) = nullptr;
};

// False, with a message naming --trace, when the trace file cannot be written.
bool start_probes(const probe_options &options, std::string &message);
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
