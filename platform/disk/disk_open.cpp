// The making of a disk: its folder resolved and held, its place for the journal (shared by the
// images of one folder), its room, and an image's work directory.
#include "platform/disk/disk_open.h"
#include "platform/disk/image_disk.h"
#include "platform/host/file_io.h"
#include "platform/seam/files.h"

#include <algorithm>

namespace pc {

namespace {

// The last name of a folder or image as the user gave it, trailing '/'s passed over:
// "demo-pc/install/" is "install". (The journal's last_name takes what follows the last '/'
// as it stands, nothing after a trailing one; the host paths it is given have none.)
std::string last_name_ignoring_trailing_slashes(const std::string &path) {
    std::string p = path;
    while (p.size() > 1 && path_separator(p.back())) p.pop_back();
    std::size_t name = p.size();
    while (name > 0 && !path_separator(p[name - 1])) --name;
    return p.substr(name);
}

// A floppy image: its work directory is the disk, its folder the journal's place. It is opened
// once the journal has settled what an earlier run left (open_image_of).
bool make_image_disk(const disk_config &config, const std::string &path, const std::string &drive,
                     disk_state &disk, std::string &message) {
    if (config.cluster_bytes != 0) {
        message =
            "--cluster: " + config.host_dir + " is an image; its clusters are its own" + drive;
        return false;
    }
    disk.image_path = path;
    disk.image_given = config.host_dir;
    disk.image_drive = drive;
    disk.image_free = config.free_bytes;
    disk.root = image_work_dir(path);
    disk.tree.root = disk.root;
    disk.label = last_name_ignoring_trailing_slashes(config.host_dir);
    disk.place = disk_place_at(image_folder(path), no_handle, nullptr);
    return true;
}

} // namespace

bool make_disk(const disk_config &config, const std::string &option, char letter, disk_state &disk,
               std::string &message) {
    const std::string drive = std::string(" (drive ") + letter + ":)";
    disk.write_protected = config.write_protected;
    disk.cluster_bytes = config.cluster_bytes != 0 ? config.cluster_bytes
                         : option == "--floppy"    ? floppy_cluster_bytes
                                                   : fixed_cluster_bytes;
    disk.free_clusters = config.free_bytes < 0 ? -1 : config.free_bytes / disk.cluster_bytes;
    if (config.host_dir.empty()) return true;
    std::string resolved;
    host_info info;
    host_handle dir = no_handle;
    if (!resolve_host_path(config.host_dir, resolved, info, &dir)) {
        // A floppy disk is a folder or an image: either may be what is missing.
        message =
            option +
            (option == "--floppy" ? ": no such file or directory: " : ": no such directory: ") +
            config.host_dir + drive;
        return false;
    }
    if (info.kind == file_kind::file && option == "--floppy")
        return make_image_disk(config, resolved, drive, disk, message);
    if (info.kind != file_kind::dir) {
        message =
            option + ": not a directory" +
            (info.kind == file_kind::file ? " (hard-disk images are not supported): " : ": ") +
            config.host_dir + drive;
        return false;
    }
    if (const disk_state *same = disk_of_folder(info.device, info.inode)) {
        close_handle(dir);
        message = option + ": " + config.host_dir + " is the folder " + same->given +
                  " already given as a disk" + drive;
        return false;
    }
    disk.given = config.host_dir;
    disk.folder_device = info.device;
    disk.folder_inode = info.inode;
    disk.root = resolved;
    if (disk.root.size() > 1 && disk.root.back() == '/') disk.root.pop_back();
    disk.tree.root = disk.root;
    disk.label = last_name_ignoring_trailing_slashes(config.host_dir);
    disk.place = disk_place_at(disk.root, dir, &info.device);
    return true;
}

bool open_image_of(disk_state &disk, std::string &message) {
    if (disk.image_path.empty()) return true;
    image_info info;
    std::string reason;
    disk.image = open_image(disk.image_path, disk.place, disk.write_protected, info, reason);
    if (disk.image == nullptr) {
        message = "--floppy: " + disk.image_given + ": " + reason + disk.image_drive;
        return false;
    }
    disk.root = info.work_dir;
    disk.write_protected = disk.write_protected || info.read_only;
    disk.cluster_bytes = info.cluster_bytes;
    disk.clusters = info.clusters;
    disk.root_names = info.root_names;
    for (const auto &[path, names] : info.dir_names) disk.dir_names[disk.root + "/" + path] = names;
    const std::int64_t limit =
        disk.image_free < 0 ? info.free_clusters : disk.image_free / info.cluster_bytes;
    disk.free_clusters = std::min<std::int64_t>(limit, info.free_clusters);
    return true;
}

} // namespace pc
