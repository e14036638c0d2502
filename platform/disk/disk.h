// A disk as the virtual PC holds it, private to platform/: its host directory and the
// lookups of it, its place for the journal (its folder held open, which is its lock), its
// label and protection, its room as DOS counts it, and for a floppy image its backing. Every
// disk of every drive lives here, so that a change the PC makes is told to each disk that
// sees the path (two drives may hold the same host directory). Disks are made by
// disk_open.h; the changes go through disk_changes.h alone.
#pragma once

#include "platform/disk/image_disk.h"
#include "platform/host/host_dir.h"
#include "platform/host/journal.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pc {

struct disk_state {
    std::string root;                // the host directory, resolved, without a trailing '/'
    std::string label;               // its last name, for the status line
    std::string given;               // a folder disk's path as the user gave it
    std::uint64_t folder_device = 0; // a folder disk's identity on the host: one folder is
    std::uint64_t folder_inode = 0;  // one disk, under whatever name it is given
    // Where the journal keeps the disk: its own folder, or its image's folder (shared by the
    // images there, whose journal keeps each image file; the work directory has none).
    journal_place *place = nullptr;
    bool write_protected = false;
    std::uint32_t cluster_bytes = 0; // the unit DOS hands out space in
    std::int64_t free_clusters = -1; // left where --free or --full-at limits the disk, else -1
    std::int64_t clusters = -1;      // an image's clusters, or -1 where the host has the room
    // A floppy image: the file (resolved), as given, and the image opened from it; root is
    // then the work directory it is unpacked into.
    std::string image_path; // empty for a directory
    std::string image_given;
    std::string image_drive;      // " (drive A:)", for a message
    std::int64_t image_free = -1; // what --free gives, -1 for the image's own
    image_state *image = nullptr; // until the images are dropped at the end of the run
    std::int64_t root_names = -1; // what an image's root directory can hold, else -1
    // An image's subdirectories by host path: the names each holds in the clusters it has, as
    // unpacked, made or grown since (see dir_growth).
    std::map<std::string, std::int64_t> dir_names;
    host_dir tree; // its host directories and what lookups learnt of them
};

// Drops every disk and its place (their folders closed, and so unlocked) and makes room for
// count new ones (the drive table starts again).
void start_disks(std::size_t count);
// A new disk, one of the count: its address holds until start_disks is called again.
disk_state &add_disk();
// The place of the folder root, made for the first disk there and shared by the rest: dir,
// when open, is the folder's handle (the place takes it, or closes it where it has one), and
// device its file system where known. Its address holds until start_disks.
journal_place *disk_place_at(const std::string &root, host_handle dir, const std::uint64_t *device);
// The folder disk made already on this host folder, or null.
const disk_state *disk_of_folder(std::uint64_t device, std::uint64_t inode);
// The images are dropped: no disk refers to one until each is opened again.
void forget_images();
// The journal's place for the changes made on the disk: null for an image's work directory,
// thrown away at the end (the image's folder keeps the image itself).
journal_place *disk_journal(const disk_state *disk);

const std::string &disk_root(const disk_state *disk); // host directory, no trailing '/'
bool disk_protected(const disk_state *disk);
// The first disk whose floppy image holds not every change made on it (its last write-back
// failed), or null.
const disk_state *disk_unwritten();

// The disk's lookups (platform/host/host_dir.h), which DOS's names are found through: a DOS
// name in the host directory dir, the host names there, and whether dir takes new names.
host_entry disk_find(disk_state *disk, const std::string &dir, const std::string &name);
std::vector<std::string> disk_names(disk_state *disk, const std::string &dir);
bool disk_dir_writable(disk_state *disk, const std::string &dir);
// What lookups learnt is forgotten at each wait for a key, so that what a user changed by
// hand meanwhile is seen.
void forget_host_dirs();
// A floppy disk taken out of its drive: an image takes what changed on it, and what was
// learnt of it may not hold when it comes back. One put in is looked at afresh.
void disk_taken_out(disk_state *disk);
void disk_put_in(disk_state *disk);

// Free space in whole clusters, as DOS counts it: a file takes its size rounded up to the
// disk's cluster size. Where neither --free nor --full-at limits the disk, the host's own
// free space is the limit and these keep no count.
std::uint32_t disk_cluster_bytes(const disk_state *disk);
std::int64_t disk_free_clusters(const disk_state *disk); // or -1 where the host limits it
std::int64_t disk_clusters(const disk_state *disk);      // a floppy image's, else -1
// True when dir is the root of a floppy image whose root directory holds all the names it can,
// as a FAT root directory of a fixed size does.
bool disk_root_full(disk_state *disk, const std::string &dir);
// Whether a directory may be made: it takes a cluster of a floppy image, as of any DOS disk.
bool disk_room_for_dir(const disk_state *disk);
// The room for new names in the host directory dir, where the PC counts it as a FAT disk's (a
// floppy image): the names dir can still take in the clusters it has (left), and the names a
// cluster more gives it (per_cluster; 0 for a root directory, whose size is fixed). False
// where a directory costs the disk nothing (a folder disk).
bool disk_dir_room(disk_state *disk, const std::string &dir, std::int64_t &left,
                   std::int64_t &per_cluster);
// The size a file of size bytes may grow to on the disk: the clusters it holds and every free
// one; -1 where the host limits the disk.
std::int64_t disk_room_for(const disk_state *disk, std::int64_t size);
// From now on the disk has no room but what deletes and truncations give back (--full-at).
void disk_fill(disk_state *disk);

} // namespace pc
