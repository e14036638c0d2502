// The test probes: every disk access is counted, and may be traced, end the process, dump
// the screen, meet a --fault-at or a --fault, or fill its disk, as the options ask.
#include "platform/dos/probes.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/drive_table.h"
#include "platform/seam/files.h"
#include "platform/seam/processes.h"

#include <cstdio>
#include <vector>

namespace pc {

namespace {

// What the probes keep through a run, set afresh by start_probes.
struct probe_state {
    probe_options given;        // as the start got them; each --fault counts its times down
    std::uint32_t accesses = 0; // disk accesses so far, counted by disk_access
    std::FILE *trace = nullptr; // the --trace file, or none; closed by end_probes
};

probe_state probes;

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

bool start_probes(const probe_options &options, std::string &message) {
    probes.given = options;
    probes.accesses = 0;
    if (probes.trace != nullptr) std::fclose(probes.trace);
    probes.trace = nullptr;
    if (!options.trace_file.empty()) {
        probes.trace = open_stream(options.trace_file, "wb");
        if (probes.trace == nullptr) {
            message = "--trace: cannot write " + options.trace_file;
            return false;
        }
    }
    return true;
}

void end_probes() {
    if (probes.trace != nullptr) std::fclose(probes.trace);
    probes.trace = nullptr;
}

int disk_access(disk_op op, const std::string &dos_path) {
    ++probes.accesses;
    if (probes.trace != nullptr) {
        std::fprintf(probes.trace, "%u %s %s\n", probes.accesses, disk_op_name(op),
                     dos_path.c_str());
        std::fflush(probes.trace);
    }
    if (probes.accesses == probes.given.stop_at) {
        // As a power cut: nothing is cleaned up, nothing more is written.
        end_as_power_cut();
    }
    // What the screen shows while the program works, such as the progress box of a pass.
    if (probes.accesses == probes.given.dump_at && probes.given.dump_screen != nullptr)
        probes.given.dump_screen(probes.accesses);
    if (probes.accesses == probes.given.fault_at) return probes.given.fault_at_code;
    for (fault_config &f : probes.given.faults) {
        if (f.times == 0 || (!f.any_op && f.op != op) || !match_pattern(f.pattern, dos_path))
            continue;
        if (f.times > 0) --f.times;
        return f.code;
    }
    return -1;
}

void trace_room(int drive) {
    if (probes.trace == nullptr || !probes.given.trace_free) return;
    const disk_state *disk = disk_in(drive);
    if (disk == nullptr) return;
    const std::int64_t clusters = disk_free_clusters(disk);
    const std::int64_t bytes = clusters < 0 ? -1 : clusters * disk_cluster_bytes(disk);
    std::fprintf(probes.trace, "%u room %c:%d %lld\n", probes.accesses,
                 static_cast<char>('A' + physical_drive(drive)), inserted_disk(drive) + 1,
                 static_cast<long long>(bytes));
    std::fflush(probes.trace);
}

bool disk_full_now() {
    return probes.given.full_at != 0 && probes.accesses == probes.given.full_at;
}

} // namespace pc
