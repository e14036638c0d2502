// DOS's rename (interrupt 21h, function 56h): a file takes a new name within its drive,
// possibly in another directory of it. As on DOS it never replaces: a new name that stands
// already fails with "access denied". It changes the disk, so it meets an empty drive, a
// write-protected disk and --fault like a delete, and a read-only file stays as it is.
#include "platform/dos/service.h"
#include "platform/host/journal.h"
#include "platform/seam/files.h"

namespace pc {

namespace {

// The host's rename without replacing, where the file system offers it; where it does not, a
// look at the new name just before it keeps DOS's rule.
host_error rename_no_replace(const std::string &from, const std::string &to) {
    const host_error e = rename_at(current_dir, from, current_dir, to, rename_mode::no_replace);
    if (e != host_errc::invalid && e != host_errc::unsupported) return e;
    if (host_info info; !info_at(current_dir, to, links::no_follow, info))
        return host_error_of(host_errc::exists);
    return rename_at(current_dir, from, current_dir, to);
}

} // namespace

bool dos_rename(const char *from, const char *to, std::uint16_t *ax) {
    enter_service();
    located old_name = locate(from);
    if (old_name.error != 0) return (*ax = old_name.error), false;
    located new_name = locate(to);
    if (new_name.error != 0) return (*ax = new_name.error), false;
    const int drive = old_name.path.drive;
    if (new_name.path.drive != drive) return (*ax = error_not_same_device), false;
    return serve(
        disk_op::rename, old_name.path.text(), drive, true, ax,
        [&]() -> attempt {
            change_target source;
            if (attempt stop; !find_target(old_name.path, drive, source, stop)) return stop;
            if (!source.entry.exists) return failure(error_file_not_found);
            if (source.entry.info.kind == file_kind::dir || !owner_writable(source.entry.info))
                return failure(error_access_denied);
            change_target target;
            if (attempt stop; !find_target(new_name.path, drive, target, stop)) return stop;
            if (target.entry.exists || target.entry.special) return failure(error_access_denied);
            // A file moved into another directory takes a new entry there; within its own, its
            // entry only changes its name.
            if (target.parent != source.parent && disk_root_full(target.disk, target.parent))
                return failure(error_access_denied);
            if (!directory_writable(source.disk, source.parent) ||
                !directory_writable(target.disk, target.parent))
                return failure(error_access_denied);
            // What the lookup learnt of a plain file is its state: a link's is its target's. A
            // new name the listing does not hold has nothing to keep, and the rename cannot
            // replace what may have come there since.
            const bool plain =
                source.entry.info.kind == file_kind::file && !source.entry.through_link;
            if (!journal_rename(disk_root(target.disk), target.entry.path, source.entry.path,
                                plain ? &source.entry.info : nullptr, target.entry.vacant))
                return critical_error(critical_write_fault);
            if (const host_error e = rename_no_replace(source.entry.path, target.entry.path)) {
                if (e == host_errc::exists && target.entry.vacant)
                    journal_found_after_all(disk_root(target.disk), target.entry.path);
                return host_failure(e, true);
            }
            note_host_change(host_change::gone, source.entry.path);
            // Within its directory the file is the one it was, and the lookup of its new name
            // needs ask nothing.
            const bool same_folder = target.parent == source.parent;
            note_host_change(host_change::made, target.entry.path,
                             plain && same_folder ? &source.entry.info : nullptr);
            return success(0);
        },
        path_ignored);
}

} // namespace pc
