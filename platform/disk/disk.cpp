// The disks of the PC: where each lives, what is known of it, and its room.
#include "platform/disk/disk.h"
#include "platform/disk/disk_put_back.h"
#include "platform/disk/disk_room.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace pc {

namespace {

// Every disk of every drive, in the order the drive table made them; room for all is made
// first, so that the drive table's pointers hold as disks are added.
std::vector<disk_state> disks;
// The folders the disks live in, each once, at addresses that hold as more are made.
std::deque<journal_place> places;

} // namespace

void start_disks(std::size_t count) {
    // A rollback, of this run or of one that an earlier one left, changes the disks here.
    set_put_back(put_back_disks);
    // The journal holds the places of the run it locked: it lets go of them before they go.
    release_journal();
    for (journal_place &place : places)
        if (is_open(place.dir)) close_handle(place.dir);
    places.clear();
    disks = std::vector<disk_state>();
    disks.reserve(count);
}

disk_state &add_disk() {
    return disks.emplace_back();
}

journal_place *disk_place_at(const std::string &root, host_handle dir,
                             const std::uint64_t *device) {
    auto same = std::find_if(places.begin(), places.end(),
                             [&](const journal_place &p) { return p.root == root; });
    journal_place &place = same != places.end() ? *same : places.emplace_back();
    place.root = root;
    if (is_open(dir) && is_open(place.dir)) {
        close_handle(dir);
    } else if (is_open(dir)) {
        place.dir = dir;
        place.device_known = device != nullptr;
        if (device != nullptr) place.device = *device;
    }
    return &place;
}

const disk_state *disk_of_folder(std::uint64_t device, std::uint64_t inode) {
    for (const disk_state &disk : disks)
        if (!disk.given.empty() && disk.folder_device == device && disk.folder_inode == inode)
            return &disk;
    return nullptr;
}

void forget_images() {
    for (disk_state &disk : disks) disk.image = nullptr;
}

journal_place *disk_journal(const disk_state *disk) {
    return disk->image_path.empty() ? disk->place : nullptr;
}

const std::string &disk_root(const disk_state *disk) {
    return disk->root;
}
bool disk_protected(const disk_state *disk) {
    return disk->write_protected;
}

const disk_state *disk_unwritten() {
    for (const disk_state &disk : disks)
        if (!image_written(disk.image)) return &disk;
    return nullptr;
}

void forget_host_dirs() {
    for (disk_state &disk : disks) host_forget(disk.tree);
}

host_entry disk_find(disk_state *disk, const std::string &dir, const std::string &name) {
    return host_find(disk->tree, dir, name);
}
std::vector<std::string> disk_names(disk_state *disk, const std::string &dir) {
    return host_names(disk->tree, dir);
}
bool disk_dir_writable(disk_state *disk, const std::string &dir) {
    return host_dir_writable(disk->tree, dir);
}

void disk_taken_out(disk_state *disk) {
    image_left(disk->image);
    host_forget(disk->tree);
}

void disk_put_in(disk_state *disk) {
    host_forget(disk->tree);
}

// Two drives may hold the same host directory (a floppy folder inside a fixed disk's), so
// every disk hears of a change.
void note_lookups(host_change change, const std::string &path, const host_info *now) {
    for (disk_state &disk : disks) host_note(disk.tree, change, path, now);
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

bool disk_room_for_dir(const disk_state *disk) {
    return disk->clusters < 0 || disk->free_clusters != 0;
}

namespace {

std::int64_t clusters_of(const disk_state *disk, std::int64_t bytes) {
    const std::int64_t c = disk->cluster_bytes;
    return bytes <= 0 ? 0 : (bytes + c - 1) / c;
}

constexpr std::int64_t entry_bytes = 32; // a FAT directory entry
constexpr std::int64_t dot_entries = 2;  // "." and "..", in every subdirectory

std::int64_t names_per_cluster(const disk_state *disk) {
    return disk->cluster_bytes / entry_bytes;
}

std::int64_t names_in(disk_state *disk, const std::string &dir) {
    return static_cast<std::int64_t>(host_names(disk->tree, dir).size());
}

// The names a subdirectory of an image holds in the clusters it has. One the image did not
// list (none should be, as the work directory is the PC's own) is taken to have the clusters
// its names and its dot entries need now, and is known so from then on.
std::int64_t &dir_capacity(disk_state *disk, const std::string &dir) {
    const auto [at, added] = disk->dir_names.try_emplace(dir, 0);
    if (added) {
        const std::int64_t per = names_per_cluster(disk);
        at->second = (names_in(disk, dir) + dot_entries + per - 1) / per * per - dot_entries;
    }
    return at->second;
}

} // namespace

bool disk_dir_room(disk_state *disk, const std::string &dir, std::int64_t &left,
                   std::int64_t &per_cluster) {
    if (disk->clusters < 0) return false;
    const std::int64_t names = names_in(disk, dir);
    const bool root = dir == disk->root;
    const std::int64_t capacity = root ? disk->root_names : dir_capacity(disk, dir);
    left = capacity > names ? capacity - names : 0;
    per_cluster = root ? 0 : names_per_cluster(disk);
    return true;
}

std::int64_t dir_growth(disk_state *disk, const std::string &dir) {
    if (disk->clusters < 0 || dir == disk->root) return 0;
    return names_in(disk, dir) < dir_capacity(disk, dir) ? 0 : 1;
}

void grow_dir(disk_state *disk, const std::string &dir, std::int64_t clusters) {
    if (clusters <= 0) return;
    dir_capacity(disk, dir) += clusters * names_per_cluster(disk);
    resize_room(disk, 0, clusters * disk->cluster_bytes);
}

void made_dir(disk_state *disk, const std::string &dir) {
    if (disk->clusters < 0) return;
    disk->dir_names[dir] = names_per_cluster(disk) - dot_entries;
    resize_room(disk, 0, disk->cluster_bytes);
}

std::int64_t disk_room_for(const disk_state *disk, std::int64_t size) {
    if (disk->free_clusters < 0) return -1;
    return (clusters_of(disk, size) + disk->free_clusters) * disk->cluster_bytes;
}

void resize_room(disk_state *disk, std::int64_t from, std::int64_t to) {
    if (disk->free_clusters < 0) return;
    disk->free_clusters += clusters_of(disk, from) - clusters_of(disk, to);
    if (disk->free_clusters < 0) disk->free_clusters = 0;
}

void disk_fill(disk_state *disk) {
    disk->free_clusters = 0;
}

} // namespace pc
