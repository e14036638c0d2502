// The layout of a floppy disk image (a raw FAT12 file system, sector by sector), read from its
// BIOS parameter block and FAT, private to platform/. Only the standard floppy layouts from
// 360K to 2.88M are taken.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pc {

struct image_layout {
    std::uint32_t cluster_bytes = 0;
    std::uint32_t clusters = 0;      // data clusters on the disk
    std::uint32_t free_clusters = 0; // those the FAT marks free
    std::uint32_t root_offset = 0;   // where the root directory starts, in bytes
    std::uint32_t root_entries = 0;
    std::uint32_t root_hidden = 0; // root entries that are no file DOS sees: long-name parts,
                                   // the volume label, names DOS cannot give
    std::uint32_t data_offset = 0; // where cluster 2 starts
    std::uint32_t fat_offset = 0;
};

// Whether a file of this size can be a floppy image; false with the reason.
bool floppy_size(std::uint64_t bytes, std::string &reason);

// Checks an image's bytes: a standard floppy size, a BIOS parameter block that describes that
// floppy, and a FAT whose copies agree and whose entries all make sense. False with the reason
// in a few words ("no BIOS parameter block", "damaged FAT: ...").
bool read_layout(std::span<const std::uint8_t> image, image_layout &layout, std::string &reason);

// A file or directory of the image under its short name, as DOS sees it: "SS2/TOP.DAT".
struct image_entry {
    std::string path;
    bool directory = false;
    bool read_only = false;
    // A directory's room: the names it holds in the clusters it has, less the entries that
    // are no name DOS sees ("." and "..", long-name parts, names DOS cannot give). A deleted
    // entry is room, as DOS takes it again.
    std::uint32_t names = 0;
};
// Every file and directory whose names DOS can give, each directory before what it holds. False
// when a directory cannot be followed (a chain that leaves the disk or loops).
bool list_entries(std::span<const std::uint8_t> image, const image_layout &layout,
                  std::vector<image_entry> &entries, std::string &reason);

} // namespace pc
