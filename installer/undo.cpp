#include "installer/undo.h"

#include "dos/stdio.h"
#include "installer/files.h"
#include "transfer/path_join.h"

namespace kzp {

bool set_kept_in(const char *directory) {
    char path[full_path_size];
    if (join_path(path, directory, file_names[0]) == nullptr) return false;
    if (file_readable(path) != 0) return true;
    // Anything by that name but nothing at all: a directory or a file that cannot be opened
    // is there too, only "not found" means it is not.
    return dos_error != dos_file_not_found && dos_error != dos_path_not_found;
}

void remove_written(const char *directory, int first, int files) {
    // Only what the pass wrote: files that were there before are the user's and stay.
    char path[full_path_size];
    for (int i = first; i < first + files && i <= set_files; ++i)
        if (join_path(path, directory, file_names[i - 1]) != nullptr) delfile(path);
}

} // namespace kzp
