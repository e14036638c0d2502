/*
 * Reaches a folder inside a disk by walking down from the root handle one name at a time, each
 * name looked up relative to the handle of the folder above it. folder_beneath recurses up to the
 * nearest folder already open, open_folder takes the single step down, and the new handle goes
 * into the map. The map owns these handles, so a caller only borrows one, until close_beneath,
 * which open_beneath also runs first.
 */
#include "platform/host/beneath.h"

namespace pc {

namespace {

// The slash test keeps /a/bc from passing as inside /a. The root "/" is a case of its own, since
// the character after it is no slash.
bool inside(const std::string &root, const std::string &path) {
    return root == "/" || path == root ||
           (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
            path[root.size()] == '/');
}

// The folder name in the folder open at parent (at: its path inside the disk, for a link).
host_error open_folder(const beneath_root &b, host_handle parent, const std::string &at,
                       const std::string &name, host_handle &out) {
    out = no_handle;
    host_info info;
    if (const host_error e = info_at(parent, name, links::no_follow, info)) return e;
    if (info.kind == file_kind::link) {
        std::string resolved;
        // The target is compared with the canonical root, as root_path may itself pass through
        // links.
        if (!b.links_inside || real_path_at(current_dir, b.root_path + "/" + at, resolved) ||
            !inside(b.real_root, resolved))
            return host_error_of(host_errc::loop);
        return open_at(current_dir, resolved, {.access = file_access::place, .directory = true},
                       out);
    }
    if (info.kind != file_kind::dir) return host_error_of(host_errc::not_dir);
    const host_error e = open_at(
        parent, name, {.access = file_access::place, .directory = true, .no_follow = true}, out);
    // A folder that became a link since the look above is refused all the same.
    if (!e && (info_of(out, info) || info.kind != file_kind::dir)) {
        close_handle(out);
        out = no_handle;
        return host_error_of(host_errc::loop);
    }
    // The look above saw a folder, so not_dir here means that the entry was swapped in between.
    if (e == host_errc::not_dir) return host_error_of(host_errc::loop);
    return e;
}

} // namespace

host_error open_beneath(beneath_root &b, const std::string &root, bool links_inside) {
    close_beneath(b);
    b.root_path = root;
    b.links_inside = links_inside;
    if (const host_error e = real_path_at(current_dir, root, b.real_root)) return e;
    return open_at(current_dir, root, {.access = file_access::place, .directory = true}, b.root);
}

void close_beneath(beneath_root &b) {
    for (const auto &[path, h] : b.folders)
        if (is_open(h)) close_handle(h);
    b.folders.clear();
    if (is_open(b.root)) close_handle(b.root);
    b.root = no_handle;
}

host_error folder_beneath(beneath_root &b, const std::string &folder, host_handle &out) {
    out = no_handle;
    if (folder.empty()) {
        out = b.root;
        return {};
    }
    if (const auto known = b.folders.find(folder); known != b.folders.end()) {
        out = known->second;
        return {};
    }
    const path_parts parts = split_path(folder);
    host_handle parent = no_handle;
    // For "a/b/c" this opens "a", then "a/b"; it ends at "" or at a folder already in the map.
    // Failures are not stored, so they are tried afresh.
    if (const host_error e = folder_beneath(b, parts.folder, parent)) return e;
    const host_error e = open_folder(b, parent, folder, parts.name, out);
    if (!e) b.folders[folder] = out;
    return e;
}

path_parts split_path(const std::string &path) {
    const auto slash = path.rfind('/');
    // "a" splits into "" and "a", which is what ends the recursion of folder_beneath at the root.
    if (slash == std::string::npos) return {std::string(), path};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace pc
