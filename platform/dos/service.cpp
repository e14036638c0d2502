// The shared steps of the DOS services: the machine's hook as a service begins, host errors
// as DOS codes, and the checks of a service that changes a disk.
#include "platform/dos/service.h"

namespace pc {

namespace {

struct service_state {
    void (*hook)() = nullptr; // what enter_service calls: the machine's, set at its start
};

service_state services;

} // namespace

void enter_service() {
    if (services.hook != nullptr) services.hook();
}

void set_service_hook(void (*hook)()) {
    services.hook = hook;
}

attempt host_failure(const host_error &e, bool writing) {
    switch (e.code) {
    case host_errc::read_only_fs: return critical_error(critical_write_protect);
    case host_errc::io: return critical_error(writing ? critical_write_fault : critical_read_fault);
    case host_errc::not_found: return failure(error_file_not_found);
    case host_errc::not_dir: return failure(error_path_not_found);
    case host_errc::too_many_open: return failure(error_too_many_open_files);
    case host_errc::denied:
    case host_errc::not_permitted:
    case host_errc::is_dir:
    case host_errc::exists:
    case host_errc::no_space: return failure(error_access_denied);
    default: return failure(error_general_failure);
    }
}

bool find_target(const dos_path &path, int drive, change_target &t, attempt &stop) {
    t.disk = disk_in(drive);
    if (t.disk == nullptr) return (stop = critical_error(critical_not_ready)), false;
    if (disk_protected(t.disk)) return (stop = critical_error(critical_write_protect)), false;
    if (path.names.empty()) return (stop = failure(error_access_denied)), false;
    if (const auto e = resolve_parent(t.disk, path, t.parent); e != 0)
        return (stop = failure(e)), false;
    t.entry = find_entry(t.disk, t.parent, path.names.back());
    return true;
}

} // namespace pc
