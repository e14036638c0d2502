// Installing set 2 onto the game floppies. Each game disk is visited once: its part of set 1
// goes into memory, then the matching part of set 2 onto the disk. Set 1 reaches the
// installation disk only at the end, so from the first write onto a game disk until then a
// failure puts set 1 back where it came from instead of leaving it only in memory.
#include "installer/operations.h"

#include "dos/handlerr.h"
#include "dos/stdio.h"
#include "installer/files.h"
#include "installer/game_disks.h"
#include "installer/messages.h"
#include "installer/steps.h"
#include "installer/undo.h"
#include "installer/variant.h"
#include "transfer/path_join.h"
#include "ui/alert.h"

namespace kzp {

namespace {

// Which file groups have had set 2 written over them on their game disk.
bool touched[file_groups] = {};

// Set 2 over one file group of the game disk in the drive; from here on the group needs
// set 1 put back if the install does not complete.
bool overwrite(int group) {
    touched[group] = true;
    return write(file_list2, groups[group].first, groups[group].last, game_root, copy_scenario2);
}

// True when the disk in the drive is the game disk that holds group (or shares it): its
// marker is there, or one of its files, since a failed write takes away at most one of them.
bool game_disk_present(int group) {
    for (int g = group; g < file_groups && (g == group || shares_disk(g)); ++g) {
        if (file_exists(group_marker(g)) != 0) return true;
        char path[full_path_size];
        for (int i = groups[g].first; i <= groups[g].last; ++i)
            if (join_path(path, game_root, file_names[i - 1]) != nullptr && file_exists(path) != 0)
                return true;
    }
    return false;
}

// Puts set 1 back on one game disk: the groups of that disk that were written over.
// Returns false when the user chose to leave the disk as it is.
bool put_back_disk(int group) {
    bool failed = false;
    for (;;) {
        init_error_handle(abort_installation);
        while (!game_disk_present(group)) {
            if (alert(group_prompt(group), failed ? leave_disk : nullptr, nullptr, put_back_files,
                      nullptr) != alert_enter)
                return false;
        }
        bool ok = true;
        for (int g = group; ok && g < file_groups && (g == group || shares_disk(g)); ++g)
            if (touched[g]) ok = write(file_list1, groups[g].first, groups[g].last, game_root, copy_scenario1);
        if (ok) return true;
        failed = true;
        // The disk is there but cannot take the files: ask again, now with a way to leave it.
        if (alert(group_prompt(group), leave_disk, nullptr, put_back_files, nullptr) != alert_enter)
            return false;
    }
}

// After a failure from the first game-disk write on: set 1 back onto every disk written
// over, "\SS1" emptied again, and the user told.
void undo_install(bool ss1_written) {
    bool whole = true;
    if (ss1_written)
        whole = take_back_saved_set(ss1_directory, variant.program_file, abort_installation);
    for (int group = 0; group < file_groups; ++group) {
        if (shares_disk(group)) continue;
        bool disk_touched = false;
        for (int g = group; g < file_groups && (g == group || shares_disk(g)); ++g)
            disk_touched = disk_touched || touched[g];
        if (disk_touched && !put_back_disk(group)) whole = false;
    }
    finish(whole ? install_undone : install_not_undone);
}

} // namespace

void floppy_install() {
    set_game_root();
    for (bool &t : touched) t = false;
    open_with(abort_installation);                                                          // 1
    if (!confirm(start_floppy_install, cancel_install, go_ahead_install)) return;           // 2
    if (!prompt(ss2_marker, insert_install_disk, cancel_install, go_ahead_install)) return; // 3
    if (!read(file_list2, 1, 17, ss2_directory, &buffer2, copy_scenario2)) return;          // 4
    if (!read(fix_list, 1, 3, update_directory, &buffer3, copy_update_files)) return;       // 5
    if (!prompt(group_marker(0), group_prompt(0), cancel_install, go_ahead_install)) return; // 6
    if (!read(file_list1, 1, 2, game_root, &buffer1, copy_scenario1)) return;               // 7
    if (!overwrite(0)) return undo_install(false);                                          // 8
    prompt(group_marker(1), group_prompt(1), nullptr, proceed_install);                     // 9
    if (!read(file_list1, 3, 11, game_root, &buffer1, copy_scenario1)) return undo_install(false); // 10
    if (!overwrite(1)) return undo_install(false);                                          // 11
    if (!write(fix_list, 1, 1, game_root, copy_update_files)) return undo_install(false);   // 12
    // KZP35 has group 3 on the disk of group 2: no prompt, no W0.WLD.
    if (!shares_disk(2)) prompt(group_marker(2), group_prompt(2), nullptr, proceed_install); // 13
    if (!read(file_list1, 12, 17, game_root, &buffer1, copy_scenario1)) return undo_install(false); // 14
    if (!overwrite(2)) return undo_install(false);                                          // 15
    if (!write(fix_list, 2, 2, game_root, copy_update_files)) return undo_install(false);   // 16
    // Set 1 is still only in memory: the installation disk's prompt offers no Escape, and
    // "\SS1" is made if it is missing.
    prompt(variant.program_file, insert_install_disk, nullptr, proceed_install);            // 17
    make_directory(ss1_directory);
    if (!write(file_list1, 1, 17, ss1_directory, copy_scenario1)) return undo_install(true); // 18
    finish(finished_floppy_install);                                                        // 19
}

} // namespace kzp
