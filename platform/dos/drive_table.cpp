// The drive table: which letters exist, what each holds, and the current drive and
// directories. A: and B: are always floppy drives (B: is A:'s phantom when only A: is given);
// fixed disks follow from C:, with gaps where a letter was left out (an invalid drive, as on
// DOS).
#include "platform/dos/drive_table.h"
#include "platform/host/file_io.h"
#include "platform/host/host_dir.h"
#include "platform/host/image_disk.h"
#include "platform/pc.h"

#include <algorithm>

namespace pc {

struct disk_state {
    std::string root;  // the host directory, resolved, without a trailing '/'
    std::string label; // its last name, for the status line
    bool write_protected = false;
    std::uint32_t cluster_bytes = 0; // the unit DOS hands out space in
    std::int64_t free_clusters = -1; // left where --free or --full-at limits the disk, else -1
    std::int64_t clusters = -1;      // an image's clusters, or -1 where the host has the room
    // A floppy image: the file (resolved), as given, and the number it is opened under; root
    // is then the work directory it is unpacked into.
    std::string image_path; // empty for a directory
    std::string image_given;
    std::string image_drive;      // " (drive A:)", for a message
    std::int64_t image_free = -1; // what --free gives, -1 for the image's own
    int image = -1;
    std::int64_t root_names = -1; // what an image's root directory can hold, else -1
    host_dir tree;                // its host directories and what lookups learnt of them
};

namespace {

struct drive_state {
    bool exists = false; // false for a letter left out between fixed disks
    bool floppy = false;
    int alias = -1;                // the drive that serves this letter, or -1 for itself
    std::vector<disk_state> disks; // every slot; an empty slot has an empty root
    int inserted = -1;             // the slot in the drive, or -1 when it is empty
    std::string cwd;               // current directory without the leading '\'
};

struct drive_table {
    std::vector<drive_state> drives; // A:, B:, then the fixed disks
    int current = 0;                 // the current drive
};

drive_table table;

const std::string no_label;

// The last name of a folder or image as the user gave it, trailing '/'s passed over:
// "demo-pc/install/" is "install". (The journal's last_name takes what follows the last '/'
// as it stands, nothing after a trailing one; the host paths it is given have none.)
std::string last_name_ignoring_trailing_slashes(const std::string &path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// A floppy image: its work directory is the disk. It is opened once the journal has settled
// what an earlier run left (open_image_disks).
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
    return true;
}

// option and letter name the disk in a message: "--fixed: no such directory: x (drive C:)".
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
    if (!resolve_host_path(config.host_dir, resolved, info)) {
        message = option + ": no such directory: " + config.host_dir + drive;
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
    disk.root = resolved;
    if (disk.root.size() > 1 && disk.root.back() == '/') disk.root.pop_back();
    disk.tree.root = disk.root;
    disk.label = last_name_ignoring_trailing_slashes(config.host_dir);
    return true;
}

} // namespace

bool start_drives(const drive_options &options, std::string &message) {
    table = drive_table{};
    std::size_t count = 2;
    for (const drive_config &f : options.fixed)
        count = std::max(count, static_cast<std::size_t>(f.letter - 'A' + 1));
    table.drives.resize(count);
    table.drives[0].floppy = table.drives[1].floppy = true;
    table.drives[0].exists = table.drives[1].exists = true;
    bool b_given = false;
    for (const drive_config &f : options.floppies) {
        drive_state &d = table.drives[static_cast<std::size_t>(f.letter - 'A')];
        b_given = b_given || f.letter == 'B';
        for (const disk_config &dc : f.disks) {
            disk_state disk;
            if (!make_disk(dc, "--floppy", f.letter, disk, message)) return false;
            d.disks.push_back(disk);
        }
        d.inserted = d.disks.empty() || d.disks[0].root.empty() ? -1 : 0;
    }
    if (!b_given) table.drives[1].alias = 0;
    for (const drive_config &f : options.fixed) {
        drive_state &d = table.drives[static_cast<std::size_t>(f.letter - 'A')];
        disk_state disk;
        if (!make_disk(f.disks[0], "--fixed", f.letter, disk, message)) return false;
        d.exists = true;
        d.disks.push_back(disk);
        d.inserted = 0;
    }
    return true;
}

int drive_count() {
    return static_cast<int>(table.drives.size());
}

bool drive_exists(int drive) {
    return drive >= 0 && drive < drive_count() &&
           table.drives[static_cast<std::size_t>(drive)].exists;
}

int physical_drive(int drive) {
    if (drive < 0 || drive >= drive_count()) return drive;
    const int alias = table.drives[static_cast<std::size_t>(drive)].alias;
    return alias < 0 ? drive : alias;
}

bool drive_is_floppy(int drive) {
    return drive >= 0 && drive < drive_count() &&
           table.drives[static_cast<std::size_t>(drive)].floppy;
}

int inserted_disk(int drive) {
    return table.drives[static_cast<std::size_t>(physical_drive(drive))].inserted;
}

int disk_count(int drive) {
    return static_cast<int>(
        table.drives[static_cast<std::size_t>(physical_drive(drive))].disks.size());
}

const std::string &disk_label(int drive, int disk) {
    const drive_state &d = table.drives[static_cast<std::size_t>(physical_drive(drive))];
    if (disk < 0 || disk >= static_cast<int>(d.disks.size())) return no_label;
    return d.disks[static_cast<std::size_t>(disk)].label;
}

bool change_disk(int drive, int disk) {
    drive_state &d = table.drives[static_cast<std::size_t>(physical_drive(drive))];
    if (!d.floppy || disk >= static_cast<int>(d.disks.size())) return false;
    if (d.inserted >= 0 && d.inserted != disk)
        image_left(d.disks[static_cast<std::size_t>(d.inserted)].image);
    // What was learnt of the disk taken out, or of the one put in when it was last in the
    // drive, may have changed while it was out.
    if (d.inserted >= 0) host_forget(d.disks[static_cast<std::size_t>(d.inserted)].tree);
    d.inserted = disk >= 0 && !d.disks[static_cast<std::size_t>(disk)].root.empty() ? disk : -1;
    if (d.inserted >= 0) host_forget(d.disks[static_cast<std::size_t>(d.inserted)].tree);
    return true;
}

void forget_host_dirs() {
    for (drive_state &d : table.drives)
        for (disk_state &disk : d.disks) host_forget(disk.tree);
}

// Two drives may hold the same host directory (a floppy folder inside a fixed disk's), so
// every disk hears of a change.
void note_host_change(host_change change, const std::string &path, const host_info *now) {
    for (drive_state &d : table.drives)
        for (disk_state &disk : d.disks) host_note(disk.tree, change, path, now);
}

disk_state *disk_in(int drive) {
    if (drive < 0 || drive >= drive_count()) return nullptr;
    drive_state &d = table.drives[static_cast<std::size_t>(physical_drive(drive))];
    if (d.inserted < 0) return nullptr;
    return &d.disks[static_cast<std::size_t>(d.inserted)];
}

const std::string &disk_root(const disk_state *disk) {
    return disk->root;
}
host_dir &disk_tree(disk_state *disk) {
    return disk->tree;
}
bool disk_protected(const disk_state *disk) {
    return disk->write_protected;
}
std::uint32_t disk_cluster_bytes(const disk_state *disk) {
    return disk->cluster_bytes;
}
std::int64_t disk_free_clusters(const disk_state *disk) {
    return disk->free_clusters;
}
std::int64_t disk_clusters(const disk_state *disk) {
    return disk->clusters;
}

bool disk_root_full(disk_state *disk, const std::string &dir) {
    if (disk->root_names < 0 || dir != disk->root) return false;
    const auto names = static_cast<std::int64_t>(host_names(disk->tree, dir).size());
    return names >= disk->root_names;
}

std::int64_t clusters_of(const disk_state *disk, std::int64_t bytes) {
    const std::int64_t c = disk->cluster_bytes;
    return bytes <= 0 ? 0 : (bytes + c - 1) / c;
}

std::int64_t disk_room_for(const disk_state *disk, std::int64_t size) {
    if (disk->free_clusters < 0) return -1;
    return (clusters_of(disk, size) + disk->free_clusters) * disk->cluster_bytes;
}

void disk_resize(disk_state *disk, std::int64_t from, std::int64_t to) {
    if (disk->free_clusters < 0) return;
    disk->free_clusters += clusters_of(disk, from) - clusters_of(disk, to);
    if (disk->free_clusters < 0) disk->free_clusters = 0;
}

void disk_fill(disk_state *disk) {
    disk->free_clusters = 0;
}

std::string &drive_cwd(int drive) {
    return table.drives[static_cast<std::size_t>(physical_drive(drive))].cwd;
}

std::vector<std::string> disk_roots() {
    std::vector<std::string> roots;
    for (const drive_state &d : table.drives)
        for (const disk_state &disk : d.disks)
            if (!disk.image_path.empty())
                roots.push_back(image_folder(disk.image_path));
            else if (!disk.root.empty())
                roots.push_back(disk.root);
    return roots;
}

bool open_image_disks(std::string &message) {
    for (drive_state &d : table.drives) {
        for (disk_state &disk : d.disks) {
            if (disk.image_path.empty()) continue;
            image_info info;
            std::string reason;
            disk.image = open_image(disk.image_path, disk.write_protected, info, reason);
            if (disk.image < 0) {
                message = "--floppy: " + disk.image_given + ": " + reason + disk.image_drive;
                return false;
            }
            disk.root = info.work_dir;
            disk.write_protected = disk.write_protected || info.read_only;
            disk.cluster_bytes = info.cluster_bytes;
            disk.clusters = info.clusters;
            disk.root_names = info.root_names;
            const std::int64_t limit =
                disk.image_free < 0 ? info.free_clusters : disk.image_free / info.cluster_bytes;
            disk.free_clusters = std::min<std::int64_t>(limit, info.free_clusters);
        }
    }
    return true;
}

void set_current_drive(int drive) {
    table.current = drive;
}

std::uint8_t dos_get_drive() {
    return static_cast<std::uint8_t>(table.current);
}

bool dos_ioctl_removable(std::uint8_t drive_code, std::uint16_t *ax) {
    const int drive = drive_code == 0 ? table.current : drive_code - 1;
    if (!drive_exists(drive)) {
        *ax = 15; // invalid drive
        return false;
    }
    *ax = drive_is_floppy(drive) ? 0 : 1;
    return true;
}

bool dos_get_cwd(std::uint8_t drive_code, char buffer[64], std::uint16_t *ax) {
    const int drive = drive_code == 0 ? table.current : drive_code - 1;
    if (!drive_exists(drive)) {
        *ax = 15;
        return false;
    }
    const std::string &cwd = drive_cwd(drive);
    const std::size_t n = cwd.size() < 63 ? cwd.size() : 63;
    cwd.copy(buffer, n);
    buffer[n] = '\0';
    *ax = 0x0100;
    return true;
}

} // namespace pc
