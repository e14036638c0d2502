// A disk as the virtual PC holds it, private to platform/: its host directory and the
// lookups of it, its label and protection, and its room as DOS counts it. Every disk of every
// drive lives here, so that a change the PC makes is told to each disk that sees the path
// (two drives may hold the same host directory). The changes themselves go through
// disk_changes.h alone.
#pragma once

#include "platform/host/host_dir.h"

#include <cstddef>
#include <cstdint>
#include <string>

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

// Drops every disk and makes room for count new ones (the drive table starts again).
void start_disks(std::size_t count);
// A new disk, one of the count: its address holds until start_disks is called again.
disk_state &add_disk();

const std::string &disk_root(const disk_state *disk); // host directory, no trailing '/'
host_dir &disk_tree(disk_state *disk);                // its lookups, see platform/host/
bool disk_protected(const disk_state *disk);
// What lookups learnt is forgotten at each wait for a key, so that what a user changed by
// hand meanwhile is seen.
void forget_host_dirs();
void forget_lookups(disk_state *disk);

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
// The size a file of size bytes may grow to on the disk: the clusters it holds and every free
// one; -1 where the host limits the disk.
std::int64_t disk_room_for(const disk_state *disk, std::int64_t size);
// From now on the disk has no room but what deletes and truncations give back (--full-at).
void disk_fill(disk_state *disk);

} // namespace pc
