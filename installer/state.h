// The driver's state. The path table is declared in files.h and game_root in game_disks.h;
// the tables below belong each to one file of the driver. All are defined together in
// state.cpp, with who writes each.
#pragma once

#include "installer/files.h"
#include "transfer/path_join.h"

namespace kzp {

// The markers and the set's file names joined to game_root (game_disks.cpp).
extern char (&game_markers)[file_groups][full_path_size];
extern char (&game_files)[set_files][full_path_size];

// How far set 2 got over each file group in the floppy install (floppy_install.cpp): the
// files of the group written whole, from its first entry on, and whether the write of the one
// after them was started and failed.
struct group_progress {
    int written;
    bool failed;
};
extern group_progress (&install_progress)[file_groups];

// Puts every field back to its value at load: the path table's drive letters back to '?'.
void reset_installer_state();

} // namespace kzp
