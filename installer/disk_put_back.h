// Putting a set back onto the game floppies after a failed operation: what was replaced is
// known from the writes themselves, never from what the disks hold afterwards.
#pragma once

#include "installer/files.h"
#include "platform/pc.h"

#include <cstdint>

namespace kzp {

// What an operation wrote over on the game disks.
struct game_disk_writes {
    int replaced[file_groups];         // entries first to first + replaced - 1 of each group
    const char *added[file_groups][2]; // files it added to each disk (full paths), or null
};

bool disk_written(const game_disk_writes &w, int disk);

// Entries of list back over what w replaced, onto every game disk written over: the one in
// the drive first, then the others in disk order, each asked for with its prompt, which can
// be left with Escape at once. On each disk everything the operation put there is deleted
// first, so that putting back never needs more room than the disk had. left marks the disks
// the user left as they are; the result is true when every disk has its files back.
bool put_back_disks(const game_disk_writes &w, pc::far_ptr list, std::int16_t copy_type,
                    const char *abort_label, bool (&left)[file_groups]);

// The same for the disks that left marks, asked for again; left then marks those the user
// leaves once more.
bool put_back_left_disks(const game_disk_writes &w, pc::far_ptr list, std::int16_t copy_type,
                         const char *abort_label, bool (&left)[file_groups]);

// The line of install_left or floppy_switch_left that names the disks left with what they
// hold (held: "new scenario files"): "and Game Disk #3 still holds new scenario files.",
// "and Game Disks #2 and #3 still hold ...".
void name_left_disks(const bool (&left)[file_groups], const char *held);

// What the disks left hold after the floppy install, and after the floppy switch.
inline constexpr char new_files_held[] = "new scenario files";
inline constexpr char other_files_held[] = "files of the other scenario";

} // namespace kzp
