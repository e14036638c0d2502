// The critical-error path: every disk access is counted here, may meet a --fault, and a
// critical error goes to whatever handler holds the interrupt 24h vector, as DOS calls it
// from inside the service that met the error.
#include "platform/dos/critical.h"
#include "platform/backends/dumps.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/drive_table.h"
#include "platform/pc.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace pc {

namespace {

// The PC's own handler, in place until a program hooks the interrupt: it fails the call and
// shows nothing.
std::uint8_t pc_handler(int24_regs) {
    return int24_fail;
}

struct critical_state {
    int24_handler vector = pc_handler; // interrupt 24h; changed by 25h
    std::vector<fault_config> faults;  // --fault, with the times each has left
    std::uint32_t accesses = 0;        // disk accesses so far
    std::uint32_t stop_at = 0;         // --stop-at, or 0
    std::uint32_t dump_at = 0;         // --dump-at, or 0
    std::uint32_t fault_at = 0;        // --fault-at's access, or 0
    std::uint8_t fault_at_code = 0;    // and its critical error
    std::uint32_t full_at = 0;         // --full-at, or 0
    bool trace_free = false;           // --trace-free: room lines after writes
    std::FILE *trace = nullptr;        // --trace file, or none
};

critical_state critical;

} // namespace

const char *disk_op_name(disk_op op) {
    switch (op) {
    case disk_op::open: return "open";
    case disk_op::create: return "create";
    case disk_op::read: return "read";
    case disk_op::write: return "write";
    case disk_op::close: return "close";
    case disk_op::remove: return "delete";
    case disk_op::mkdir: return "mkdir";
    case disk_op::find: return "find";
    case disk_op::rename: return "rename";
    case disk_op::free_space: return "free";
    }
    return "?";
}

bool start_critical(const machine_config &config, std::string &message) {
    critical.vector = pc_handler;
    critical.faults = config.faults;
    critical.accesses = 0;
    critical.stop_at = config.stop_at_access;
    critical.dump_at = config.dump_at_access;
    critical.fault_at = config.fault_at_access;
    critical.fault_at_code = config.fault_at_code;
    critical.full_at = config.full_at_access;
    critical.trace_free = config.trace_free;
    if (critical.trace != nullptr) std::fclose(critical.trace);
    critical.trace = nullptr;
    if (!config.trace_file.empty()) {
        critical.trace = std::fopen(config.trace_file.c_str(), "w");
        if (critical.trace == nullptr) {
            message = "--trace: cannot write " + config.trace_file;
            return false;
        }
    }
    return true;
}

void end_critical() {
    if (critical.trace != nullptr) std::fclose(critical.trace);
    critical.trace = nullptr;
}

void dos_set_vector(std::uint8_t number, int24_handler handler) {
    if (number == 0x24) critical.vector = handler != nullptr ? handler : pc_handler;
}

int24_handler dos_get_vector(std::uint8_t number) {
    return number == 0x24 ? critical.vector : nullptr;
}

int disk_access(disk_op op, const std::string &dos_path) {
    ++critical.accesses;
    if (critical.trace != nullptr) {
        std::fprintf(critical.trace, "%u %s %s\n", critical.accesses, disk_op_name(op),
                     dos_path.c_str());
        std::fflush(critical.trace);
    }
    if (critical.accesses == critical.stop_at) {
        // As a power cut: nothing is cleaned up, nothing more is written.
        std::raise(SIGKILL);
        _exit(137);
    }
    // What the screen shows while the program works, such as the progress box of a pass.
    if (critical.accesses == critical.dump_at) dump_screen_at_access(critical.accesses);
    if (critical.accesses == critical.fault_at) return critical.fault_at_code;
    for (fault_config &f : critical.faults) {
        if (f.times == 0 || (!f.any_op && f.op != op) || !match_pattern(f.pattern, dos_path))
            continue;
        if (f.times > 0) --f.times;
        return f.code;
    }
    return -1;
}

void trace_room(int drive) {
    if (critical.trace == nullptr || !critical.trace_free) return;
    const disk_state *disk = disk_in(drive);
    if (disk == nullptr) return;
    const std::int64_t clusters = disk_free_clusters(disk);
    const std::int64_t bytes = clusters < 0 ? -1 : clusters * disk_cluster_bytes(disk);
    std::fprintf(critical.trace, "%u room %c:%d %lld\n", critical.accesses,
                 static_cast<char>('A' + physical_drive(drive)), inserted_disk(drive) + 1,
                 static_cast<long long>(bytes));
    std::fflush(critical.trace);
}

bool disk_full_now() {
    return critical.full_at != 0 && critical.accesses == critical.full_at;
}

std::uint8_t raise_critical(std::uint8_t code, int drive, bool writing) {
    // AH: bit 0 set for a write; bits 3 to 5 say that Fail, Retry and Ignore are allowed.
    int24_regs regs{static_cast<std::uint8_t>(0x38 | (writing ? 0x01 : 0x00)),
                    static_cast<std::uint8_t>(drive), code};
    const std::uint8_t answer = critical.vector(regs);
    // While the handler had the error on the screen, the user may have fixed the disk by hand
    // (put a file back, given back a permission) before answering Retry.
    forget_host_dirs();
    return answer;
}

} // namespace pc
