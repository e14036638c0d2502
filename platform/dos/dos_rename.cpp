// DOS's rename (interrupt 21h, function 56h): a file takes a new name within its drive,
// possibly in another directory of it. As on DOS it never replaces: a new name that stands
// already fails with "access denied". It changes the disk, so it meets an empty drive, a
// write-protected disk and --fault like a delete, and a read-only file stays as it is.
#include "platform/disk/disk_changes.h"
#include "platform/dos/service.h"

namespace pc {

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
            const bool same_folder = target.parent == source.parent;
            const disk_change c = disk_rename(target.disk, source.entry, target.entry, same_folder);
            if (!c.ok()) return change_failure(c);
            return success(0);
        },
        path_ignored);
}

} // namespace pc
