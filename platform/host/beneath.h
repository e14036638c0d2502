// A disk's folders opened beneath its root, each once: a path inside the disk is reached from
// the root name by name, and a link met on the way is refused, so that nothing a disk holds
// (a link to a folder elsewhere) leads a change outside it. Private to platform/host/.
#pragma once

#include <map>
#include <string>

namespace pc {

struct beneath_root {
    int root = -1;                      // the disk's root folder
    std::string root_path;              // as the PC was given it
    std::string real_root;              // its canonical path, for links_inside
    bool links_inside = false;          // a link is followed where it stays inside the disk
    std::map<std::string, int> folders; // folders reached so far by their path inside the disk
};

// Opens the root (links_inside: whether a link on the way may be followed where it stays
// inside the disk); false, with errno, when it cannot be.
bool open_beneath(beneath_root &b, const std::string &root, bool links_inside);
void close_beneath(beneath_root &b);

// The handle of folder, a path inside the disk ("" the root itself); -1 with errno ENOENT or
// ENOTDIR where no folder stands there, ELOOP where a link leads on the way.
int folder_beneath(beneath_root &b, const std::string &folder);

// A path inside the disk split into its folder and its own name.
struct path_parts {
    std::string folder;
    std::string name;
};
path_parts split_path(const std::string &path);

} // namespace pc
