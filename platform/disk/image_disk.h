// Floppy disk images as disks, private to platform/. An image is never written in place: at
// the start of the run its files are unpacked with mtools into a hidden work directory beside
// it, which the directory code serves as the disk; when the disk leaves the drive (a disk
// change, the end of the run) and something changed, the changes go into a private copy of
// the image, the copy is checked, and it takes the image's name in one rename, noted first in
// the journal of the image's folder so that a run that does not end well puts the image back.
// A lock file beside the image keeps other runs off it for the whole run.
#pragma once

#include "platform/host/journal.h"

#include <cstdint>
#include <map>
#include <string>

namespace pc {

struct image_info {
    std::string work_dir; // the host directory that stands for the disk
    std::uint32_t cluster_bytes = 0;
    std::uint32_t clusters = 0;
    std::uint32_t free_clusters = 0;
    std::uint32_t root_names = 0; // the files and directories its root directory can hold
    // Each subdirectory's room, by its path from the root ("SS1", "SS1/OLD"): the names it
    // holds in the clusters it has, before it takes another.
    std::map<std::string, std::uint32_t> dir_names;
    bool read_only = false; // the image file has no owner write bit: a write-protected disk
};

struct image_state; // an image of the run, made by open_image, until drop_images

// The folder that holds the image at path, and the hidden work directory beside it.
std::string image_folder(const std::string &path);
std::string image_work_dir(const std::string &path);

// Locks, checks and unpacks the image at path, whose folder is place. Returns it, or null
// with the reason. A write-protected image (protected, or a read-only file) is never
// replaced.
image_state *open_image(const std::string &path, journal_place *place, bool write_protected,
                        image_info &info, std::string &reason);
// The disk of the image left the drive: what changed on it goes into the image.
void image_left(image_state *image);
// Whether the image holds every change made on its disk so far: false when the last write-back
// failed (the copy could not be written or checked, or replace the image).
bool image_written(const image_state *image);
// Every image takes the changes made on it so far (before the run's changes are committed).
void write_images();
// A run that ends well: every image takes its changes, the work directories go. A line for
// each image that could not take them, whose changed disk is then kept beside it in plain
// view; empty when all did.
std::string end_images();
// A run that does not end well, or does not start: the images are left as they are and the
// work directories go, but for the changes an image could not take when they were to stay
// (kept as end_images keeps them, with their lines).
std::string drop_images();

} // namespace pc
