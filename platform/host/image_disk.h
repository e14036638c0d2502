// Floppy disk images as disks, private to platform/. An image is never written in place: at
// the start of the run its files are unpacked with mtools into a hidden work directory beside
// it, which the directory code serves as the disk; when the disk leaves the drive (a disk
// change, the end of the run) and something changed, the changes go into a private copy of
// the image, the copy is checked, and it takes the image's name in one rename. A lock file
// beside the image keeps other runs off it for the whole run.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

struct image_info {
    std::string work_dir; // the host directory that stands for the disk
    std::uint32_t cluster_bytes = 0;
    std::uint32_t clusters = 0;
    std::uint32_t free_clusters = 0;
    bool read_only = false; // the image file has no owner write bit: a write-protected disk
};

// Locks, checks and unpacks the image at path. Returns its number, or -1 with the reason. A
// write-protected image (protected, or a read-only file) is never replaced.
int open_image(const std::string &path, bool write_protected, image_info &info,
               std::string &reason);
// The disk of image id left the drive: what changed on it goes into the image.
void image_left(int id);
// The end of the run: every image takes its changes, the work directories go. A line for each
// image that could not take them; empty when all did.
std::string end_images();
// A run that does not start: the work directories go, the images are left as they are.
void drop_images();

} // namespace pc
