#include "dos/handlerr.h"
#include "dos/stdio.h"
#include "dos/util.h"
#include "transfer/passes.h"
#include "transfer/path_join.h"
#include "transfer/progress.h"

namespace kzp {

std::int16_t read_files(transfer_buffer *buffer, const char *directory, pc::far_ptr list,
                        std::int16_t count) {
    copy_message1[0] = "Copying +";
    copy_message1[2] = "memory";
    show_progress(action_none, nullptr);
    // The descriptor moves on only when the whole run has been read.
    pc::far_ptr next = buffer->next;
    std::int32_t left = buffer->left;
    for (int i = 0; i < count; ++i) {
        file_entry *entry = list_entry(list, i);
        char path[full_path_size];
        const char *name = join_path(path, directory, entry->name);
        if (name == nullptr) {
            transfer_error(copy_path_too_long);
            return 0;
        }
        show_progress(action_reading, name);
        const std::uint16_t handle = open(path, 0);
        if (handle == 0) {
            transfer_error(copy_no_files);
            return 0;
        }
        const std::int32_t n = hread(next, left, handle);
        if (critical_error != 0) {
            close(handle);
            return 0; // the user gave up in the disk-error dialog
        }
        // A read cut short by an error, or a file that does not fit, would be kept shorter
        // than it is and written back so: stop instead. Taking all the room left is not yet
        // too much; DOS tells whether the file goes on behind it.
        std::int16_t failure = 0;
        if (huge_error != 0) {
            failure = copy_read_failed;
        } else if (n == left && at_end(handle) == 0) {
            failure = copy_too_large;
        }
        if (failure != 0) {
            close(handle);
            transfer_error(failure);
            return 0;
        }
        entry->data = next;
        entry->length = n;
        next = huge_add(next, n);
        left -= n;
        close(handle);
    }
    buffer->next = next;
    buffer->left = left;
    restore_box(&progress_box);
    free_box(&progress_box);
    return 1;
}

} // namespace kzp
