#include "dos/handlerr.h"
#include "dos/stdio.h"
#include "transfer/passes.h"
#include "transfer/path_join.h"
#include "transfer/progress.h"

namespace kzp {

namespace {

constexpr std::uint16_t archive = 0x20;

} // namespace

std::int16_t write_files(const char *directory, pc::far_ptr list, std::int16_t count) {
    copy_message1[0] = "Copying +";
    copy_message1[2] = "disk";
    show_progress(action_none, nullptr);
    files_written = 0;
    for (int i = 0; i < count; ++i) {
        const file_entry *entry = list_entry(list, i);
        char path[full_path_size];
        const char *name = join_path(path, directory, entry->name);
        if (name == nullptr) {
            transfer_error(copy_path_too_long);
            return 0;
        }
        show_progress(action_writing, name);
        const std::uint16_t handle = create(path, archive);
        if (handle == 0) {
            transfer_error(copy_cannot_create);
            return 0;
        }
        if (!pc::is_null(entry->data) && entry->length != 0 &&
            hwrite(entry->data, entry->length, handle) != entry->length) {
            // A half-written file is never left behind under its name.
            close(handle);
            delfile(path);
            // After a disk error the user has seen its dialog already; otherwise the disk is full.
            if (critical_error == 0) transfer_error(copy_disk_full);
            return 0;
        }
        close(handle);
        ++files_written;
    }
    show_progress(action_none, nullptr);
    restore_box(&progress_box);
    free_box(&progress_box);
    return 1;
}

} // namespace kzp
