// The game disks of the floppy operations. They are swapped in the drive the installer runs
// from, the drive its prompts name, and their files lie in that drive's root.
#pragma once

#include "ui/text.h"

namespace kzp {

extern char (&game_root)[4]; // "A:\" for the drive the installer was started from

void set_game_root();
// "A:\TOP.DAT": the marker of a file group's disk (group from 0) in the game root.
const char *group_marker(int group);
// True when a group lies on the disk of the group before it, so it takes no prompt.
bool shares_disk(int group);
// The first group of the disk that holds group.
int disk_of(int group);
line_list group_prompt(int group);
// "your Q37 Game Disk #3": the disk whose first group is disk, as its prompt names it.
const char *game_disk_name(int disk);
// "A:\S0.SSS": entry (from 1) of a set's list in the game root.
const char *game_file(int entry);
// True when the disk in the drive is the game disk whose first group is disk: its marker is
// there, or one of the files of its groups.
bool game_disk_in_drive(int disk);
// Update file i (from 0), entry i + 1 of fix_list, belongs on the disk of group i + 1. True
// when the game disk in the drive does not have it.
bool lacks_update(int i);
// Writes it onto the game disk in the drive. One the disk lacked is noted in disk_writes, so
// that a put-back deletes it again.
bool add_update(int i);
// The prompt for the disk whose first group is disk: it must never wait for a file that cannot
// appear, so the disk is taken on game_disk_in_drive (a disk that a failed put-back left
// without its marker is still that disk). False when the user presses Escape: a disk with
// none of its files can still be left that way.
bool wait_for_game_disk(int disk, const char *esc_label, const char *enter_label);

} // namespace kzp
