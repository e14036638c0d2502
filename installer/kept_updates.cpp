#include "installer/kept_updates.h"

#include "dos/handlerr.h"
#include "dos/stdio.h"
#include "transfer/path_join.h"

#include <cstring>

namespace kzp {

namespace {

// The paths of update file i and of its kept copy in directory; false when they do not fit.
bool paths_of(const char *directory, int i, char (&path)[full_path_size],
              char (&kept)[full_path_size]) {
    char kept_name[13];
    kept_update_name(fix_names[i], kept_name);
    return join_path(path, directory, fix_names[i]) != nullptr &&
           join_path(kept, directory, kept_name) != nullptr;
}

} // namespace

void kept_update_name(const char *name, char (&kept)[13]) {
    int n = 0;
    for (; name[n] != '\0' && name[n] != '.' && n < 8; ++n) kept[n] = name[n];
    const char *ext = name[n] == '.' ? name + n + 1 : "";
    kept[n++] = '.';
    kept[n++] = '~';
    for (int i = 0; i < 2 && ext[i] != '\0'; ++i) kept[n++] = ext[i];
    kept[n] = '\0';
}

bool keep_old_updates(const char *directory, bool (&kept)[update_files], int *failed,
                      not_kept *why) {
    for (int i = 0; i < update_files; ++i) {
        kept[i] = false;
        char path[full_path_size];
        char kept_path[full_path_size];
        if (!paths_of(directory, i, path, kept_path)) continue;
        // A copy by that name is one a run cut off before its end left: the file under the
        // update file's name is the one to keep.
        delfile(kept_path);
        critical_error = 0;
        if (rename_file(path, kept_path) == 0) {
            kept[i] = true;
        } else if (critical_error != 0 || dos_error != dos_file_not_found) {
            if (failed != nullptr) *failed = i;
            if (why != nullptr)
                *why = critical_error != 0              ? not_kept::given_up
                       : dos_error == dos_access_denied ? not_kept::read_only
                                                        : not_kept::dos_error;
            // Those kept so far take their names back; the rest were never touched.
            for (int j = 0; j < i; ++j)
                if (kept[j] && paths_of(directory, j, path, kept_path)) {
                    rename_file(kept_path, path);
                    kept[j] = false;
                }
            return false;
        }
    }
    return true;
}

void put_back_old_updates(const char *directory, const bool (&kept)[update_files]) {
    for (int i = 0; i < update_files; ++i) {
        char path[full_path_size];
        char kept_path[full_path_size];
        if (!paths_of(directory, i, path, kept_path)) continue;
        delfile(path);
        if (kept[i]) rename_file(kept_path, path);
    }
}

void drop_old_updates(const char *directory, const bool (&kept)[update_files]) {
    for (int i = 0; i < update_files; ++i) {
        char path[full_path_size];
        char kept_path[full_path_size];
        if (kept[i] && paths_of(directory, i, path, kept_path)) delfile(kept_path);
    }
}

} // namespace kzp
