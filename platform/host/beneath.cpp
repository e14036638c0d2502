#include "platform/host/beneath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {

namespace {

bool inside(const std::string &root, const std::string &path) {
    return root == "/" || path == root ||
           (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
            path[root.size()] == '/');
}

// The folder name in the folder open at parent (at: its path inside the disk, for a link).
int open_folder(const beneath_root &b, int parent, const std::string &at, const std::string &name) {
    struct stat st {};
    if (fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    if (S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        const std::string path = b.root_path + "/" + at;
        if (!b.links_inside || realpath(path.c_str(), resolved) == nullptr ||
            !inside(b.real_root, resolved)) {
            errno = ELOOP;
            return -1;
        }
        return open(resolved, O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return -1;
    }
    const int fd = openat(parent, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A folder that became a link since the look above is refused all the same.
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode))) {
        close(fd);
        errno = ELOOP;
        return -1;
    }
    if (fd < 0 && errno == ENOTDIR) errno = ELOOP;
    return fd;
}

} // namespace

bool open_beneath(beneath_root &b, const std::string &root, bool links_inside) {
    close_beneath(b);
    b.root_path = root;
    b.links_inside = links_inside;
    char resolved[PATH_MAX];
    if (realpath(root.c_str(), resolved) == nullptr) return false;
    b.real_root = resolved;
    b.root = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return b.root >= 0;
}

void close_beneath(beneath_root &b) {
    for (const auto &[path, fd] : b.folders)
        if (fd >= 0) close(fd);
    b.folders.clear();
    if (b.root >= 0) close(b.root);
    b.root = -1;
}

int folder_beneath(beneath_root &b, const std::string &folder) {
    if (folder.empty()) return b.root;
    if (const auto known = b.folders.find(folder); known != b.folders.end()) return known->second;
    const path_parts parts = split_path(folder);
    const int parent = folder_beneath(b, parts.folder);
    if (parent < 0) return -1;
    const int fd = open_folder(b, parent, folder, parts.name);
    if (fd >= 0) b.folders[folder] = fd;
    return fd;
}

path_parts split_path(const std::string &path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {std::string(), path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace pc
