// The drives and the disks in them, private to platform/.
#pragma once

#include "platform/disk/disk.h"
#include "platform/disk/disk_open.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pc {

// A drive as the options give it: its letter and the disks of its slots.
struct drive_config {
    char letter = 0;
    bool floppy = false;
    std::vector<disk_config> disks; // a fixed disk has exactly one
};

// What the drive table is built from: the drives the machine's options give.
struct drive_options {
    std::span<const drive_config> floppies; // A: and B: as given
    std::span<const drive_config> fixed;    // C:, D:, ... in order
};

bool start_drives(const drive_options &options, std::string &message);
// No drive any more, and no disk: every disk's folder is closed (platform/disk/disk.h).
void stop_drives();
void set_current_drive(int drive);
// The journal's place of every disk in every drive, in the drives' order, empty slots left out:
// a disk's folder, or for a floppy image the folder that holds it, whose journal keeps the
// image as it was (one place may come more than once).
std::vector<journal_place *> disk_places();
// Opens the floppy images among the disks (checked, locked, unpacked); false with a message
// naming the image when one cannot be used.
bool open_image_disks(std::string &message);

constexpr int max_drives = 26;
int drive_count(); // A:, B: and the fixed disks, up to the last letter given
// False for a letter past the last drive or left out between fixed disks.
bool drive_exists(int drive);
bool drive_is_floppy(int drive);
// The disk in drive (its own slot index, from 0), or -1 when the drive is empty.
int inserted_disk(int drive);
int disk_count(int drive);
// The drive whose slots hold disk, in the drive or not; -1 for none.
int drive_of_disk(const disk_state *disk);
// The last name of the host directory or image file: what the status line shows.
const std::string &disk_label(int drive, int disk);
// Puts disk (from 0) into a floppy drive, or -1 to eject. False when there is no such disk.
bool change_disk(int drive, int disk);
// The drive that really serves a letter: B: is A: when only A: was given.
int physical_drive(int drive);

// The disk now in the drive, or nullptr when it is empty (see platform/disk/disk.h).
disk_state *disk_in(int drive);

std::string &drive_cwd(int drive); // the current directory, DOS style, without leading '\'

} // namespace pc
