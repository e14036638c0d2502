/*
 * Joins a directory and a file name with a backslash, returning null instead of cutting the path
 * short when it would not fit with its NUL.
 */
#include "transfer/path_join.h"

namespace kzp {

const char *join_path(char *path, const char *directory, const char *name) {
    int n = 0;
    for (; directory[n] != '\0'; ++n) {
        if (n >= full_path_size - 1) return nullptr;
        path[n] = directory[n];
    }
    // Drops a closing backslash so that "C:\" and "C:" both give "C:\NAME"; an empty directory
    // gives "\NAME".
    if (n > 0 && path[n - 1] == '\\') --n;
    if (n >= full_path_size - 1) return nullptr;
    path[n++] = '\\';
    const int name_at = n;
    for (int i = 0; name[i] != '\0'; ++i) {
        if (n >= full_path_size - 1) return nullptr;
        path[n++] = name[i];
    }
    path[n] = '\0';
    return path + name_at;
}

} // namespace kzp
