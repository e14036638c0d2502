#include "installer/undo.h"

#include "dos/handlerr.h"
#include "dos/stdio.h"
#include "installer/files.h"
#include "installer/messages.h"
#include "installer/room.h"
#include "installer/steps.h"
#include "transfer/buffers.h"
#include "transfer/passes.h"
#include "transfer/path_join.h"
#include "transfer/progress.h"

namespace kzp {

bool set_kept_in(const char *directory) {
    char path[full_path_size];
    if (join_path(path, directory, file_names[0]) == nullptr) return false;
    if (file_readable(path) != 0) return true;
    // Anything by that name but nothing at all: a directory or a file that cannot be opened
    // is there too, only "not found" means it is not.
    return dos_error != dos_file_not_found && dos_error != dos_path_not_found;
}

bool begin_save(const char *directory, std::int16_t copy_type) {
    const bool kept = set_kept_in(directory);
    if (critical_error != 0) return false;
    return !kept || write(file_list1, 1, 1, directory, copy_type);
}

void remove_written(const char *directory, int first, int files) {
    // Only what the pass wrote: files that were there before are the user's and stay.
    char path[full_path_size];
    for (int i = first; i < first + files && i <= set_files; ++i)
        if (join_path(path, directory, file_names[i - 1]) != nullptr) delfile(path);
    // A mark whose write stopped before it took its name: left there, the next run would give
    // it its name and take the part for a kept set.
    for (const char *mark : mark_names) {
        char temp_name[13];
        mark_temp_name(mark, temp_name);
        if (join_path(path, directory, temp_name) != nullptr) delfile(path);
    }
}

int replaced_by_failed_pass() {
    return files_written + (failed_replaced ? 1 : 0);
}

void complete_marks(const char *directory) {
    for (const char *mark : mark_names) {
        char temp_name[13];
        mark_temp_name(mark, temp_name);
        char path[full_path_size];
        char temp[full_path_size];
        if (join_path(path, directory, mark) == nullptr ||
            join_path(temp, directory, temp_name) == nullptr)
            continue;
        if (file_length(temp) >= 0 && file_length(path) < 0) rename_file(temp, path);
    }
}

void complete_marks_beside(const char *path) {
    char directory[full_path_size];
    int last = -1;
    for (int i = 0; path[i] != '\0' && i < full_path_size - 1; ++i) {
        directory[i] = path[i];
        if (path[i] == '\\') last = i;
    }
    if (last < 0) return;
    directory[last + 1] = '\0';
    complete_marks(directory);
}

bool delete_replaced(const char *path) {
    const bool gone = delfile(path) == 0 || dos_error == dos_file_not_found;
    char temp[full_path_size];
    if (temp_path_beside(path, temp)) delfile(temp);
    return gone;
}

void fresh_dialogs(const char *abort_label) {
    init_error_handle(abort_label);
    critical_error = 0;
}

void begin_undo(const char *abort_label) {
    close_progress();
    fresh_dialogs(abort_label);
}

bool room_to_put_back(const char *directory, pc::far_ptr list, int count) {
    room_plan plan = plan_for(directory);
    plan_put_back(&plan, directory, list, 1, count);
    return kilobytes_short(plan) == 0;
}

bool put_back(const char *directory, pc::far_ptr list, int count, std::int16_t copy_type) {
    char path[full_path_size];
    for (int i = 0; i < count; ++i)
        if (join_path(path, directory, list_entry(list, i)->name) != nullptr) delete_replaced(path);
    // A pass that ends on a given-up disk error once every file is whole has put them back.
    return count <= 0 || write(list, 1, count, directory, copy_type) || files_written >= count;
}

} // namespace kzp
