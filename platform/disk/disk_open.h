// How a disk comes to be, private to platform/: from what the options give to a disk the PC
// serves, its folder resolved and held open (which serves as its lock), its room set, and, for
// a floppy image, its work directory unpacked once the journal has settled what an earlier
// run left.
#pragma once

#include "platform/disk/disk.h"

#include <cstdint>
#include <string>

namespace pc {

// One disk of a drive as the options give it.
struct disk_config {
    std::string host_dir; // a directory or a floppy image file; empty: an empty slot ("-")
    bool write_protected = false;
    std::int64_t free_bytes = -1;    // -1: the host's own free space is the limit
    std::uint32_t cluster_bytes = 0; // 0: the default of the drive's kind
};

// The cluster sizes of a disk where --cluster does not set one, as DOS formats them: a
// high-density floppy and a hard disk of a few hundred megabytes.
constexpr std::uint32_t floppy_cluster_bytes = 1024;
constexpr std::uint32_t fixed_cluster_bytes = 2048;
constexpr std::uint32_t max_cluster_bytes = 64 * 1024;

// Makes disk from config: option ("--floppy", "--fixed") and letter name it in a message
// ("--fixed: no such directory: x (drive C:)"). False with that message when the folder or
// image cannot be a disk, or is a folder already given as one (one disk under two names).
bool make_disk(const disk_config &config, const std::string &option, char letter, disk_state &disk,
               std::string &message);
// Opens the floppy image of disk (checked, locked, unpacked); false with a message naming the
// image when it cannot be used. Nothing to do for a folder.
bool open_image_of(disk_state &disk, std::string &message);

} // namespace pc
