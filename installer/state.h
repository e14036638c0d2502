// The driver's state. The path table is declared in files.h, game_root in game_disks.h and
// the texts filled in for alerts in messages.h;
// the tables below belong each to one file of the driver. All are defined together in
// state.cpp, with who writes each.
#pragma once

#include "installer/disk_put_back.h"
#include "installer/files.h"
#include "transfer/path_join.h"

namespace kzp {

// The markers and the set's file names joined to game_root (game_disks.cpp).
extern char (&game_markers)[file_groups][full_path_size];
extern char (&game_files)[set_files][full_path_size];

// What a floppy operation replaced on the game disks (disk_put_back.h), cleared as each
// opens: the install's overwrites and update files, or the switch's writes.
extern game_disk_writes &disk_writes;
// The floppy install's paths of the update files it added, which disk_writes points at.
extern char (&update_paths)[2][full_path_size];
// The file groups of set 1 the floppy install has read whole (floppy_install.cpp).
extern bool (&set1_read)[file_groups];
// A disk error was given up on before the operation opened, and no read has gone on since
// but one it ended (steps.cpp).
extern bool &given_up_before_start;
// The hard install's alert naming the update file it could not set aside (hard_install.cpp).
extern char (&update_not_kept_lines)[2][72];
extern const char *(&update_not_kept_alert)[3];
// The floppy switch's update files from \UPDATE, the ones a disk still lacks without them,
// and the last alert that names those (floppy_switch.cpp).
extern bool &updates_at_hand;
extern bool (&update_lacking)[2];
extern char (&update_lacking_lines)[2][72];
extern const char *(&update_lacking_alert)[10];

// Puts every field back to its value at load: the path table's drive letters back to '?'.
void reset_installer_state();

} // namespace kzp
