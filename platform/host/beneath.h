// A disk's folders opened beneath its root, each once: a path inside the disk is reached from
// the root name by name, and a link met on the way is refused, so that nothing a disk holds
// (a link to a folder elsewhere) leads a change outside it. Private to platform/.
#pragma once

#include "platform/seam/files.h"

#include <map>
#include <string>

namespace pc {

struct beneath_root {
    host_handle root = no_handle;               // the disk's root folder
    std::string root_path;                      // as the PC was given it
    std::string real_root;                      // its canonical path, for links_inside
    bool links_inside = false;                  // a link is followed where it stays inside the disk
    std::map<std::string, host_handle> folders; // folders reached so far, by path in the disk
};

// Opens the root (links_inside: whether a link on the way may be followed where it stays
// inside the disk); the host's error when it cannot be.
host_error open_beneath(beneath_root &b, const std::string &root, bool links_inside);
void close_beneath(beneath_root &b);

// The handle of folder, a path inside the disk ("" the root itself), into out; not_found or
// not_dir where no folder stands there, loop where a link leads on the way (out is no_handle
// then).
host_error folder_beneath(beneath_root &b, const std::string &folder, host_handle &out);

// A path inside the disk split into its folder and its own name.
struct path_parts {
    std::string folder;
    std::string name;
};
path_parts split_path(const std::string &path);

} // namespace pc
