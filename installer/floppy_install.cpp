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
#include "installer/sets.h"
#include "installer/state.h"
#include "installer/steps.h"
#include "installer/undo.h"
#include "installer/variant.h"
#include "transfer/passes.h"
#include "ui/alert.h"

namespace kzp {

namespace {

// Set 2 over one file group of the game disk in the drive; the pass tells how far it got, so
// that an undo knows which files were replaced.
bool overwrite(int group) {
    const bool ok =
        write(file_list2, groups[group].first, groups[group].last, game_root, copy_scenario2);
    install_progress[group] = {files_written, !ok};
    return ok;
}

bool disk_written(int disk) {
    for (int g = disk; g < file_groups && disk_of(g) == disk; ++g)
        if (install_progress[g].written > 0 || install_progress[g].failed) return true;
    return false;
}

// The file whose write failed is gone when the pass had to delete it after a short write;
// when it is still there its create failed and it was never replaced. Looked at only with
// its disk in the drive; a read-only file counts as there.
bool on_disk(int entry) {
    return file_readable(game_file(entry)) != 0;
}

// Set 1 back over what set 2 replaced in the groups of the disk in the drive.
bool put_back_set1(int disk) {
    for (int g = disk; g < file_groups && disk_of(g) == disk; ++g) {
        group_progress &p = install_progress[g];
        const int first = groups[g].first;
        if (p.failed && on_disk(first + p.written)) p.failed = false;
        const int last = first + p.written - (p.failed ? 0 : 1);
        if (last >= first && !write(file_list1, first, last, game_root, copy_scenario1))
            return false;
    }
    return true;
}

// Puts set 1 back on one game disk, asking for it with its usual prompt. Returns false when
// the user chose to leave the disk as it is, possible only once putting back has failed.
bool put_back_disk(int disk) {
    const char *esc_label = nullptr;
    for (;;) {
        // Dialogs that an earlier give-up silenced must ask again.
        init_error_handle(abort_installation);
        while (!game_disk_in_drive(disk))
            if (alert(group_prompt(disk), esc_label, nullptr, put_back_files, nullptr) !=
                alert_enter)
                return false;
        if (put_back_set1(disk)) return true;
        // The disk is there but cannot take the files: ask again, now with a way to leave it.
        esc_label = leave_disk;
        if (alert(group_prompt(disk), esc_label, nullptr, put_back_files, nullptr) != alert_enter)
            return false;
    }
}

// After a failure from the first game-disk write on: what was written into "\SS1" taken out
// again (ss1_written files from its second entry on), set 1 back onto every disk written over
// (the one in the drive first, then the others in disk order), and the user told.
void undo(int ss1_written) {
    if (ss1_written) remove_written(ss1_directory, 2, ss1_written);
    bool whole = true;
    bool done[file_groups] = {};
    for (int disk = 0; disk < file_groups; ++disk) {
        if (disk_of(disk) != disk || !disk_written(disk) || !game_disk_in_drive(disk)) continue;
        done[disk] = true;
        if (!put_back_disk(disk)) whole = false;
        break;
    }
    for (int disk = 0; disk < file_groups; ++disk) {
        if (disk_of(disk) != disk || !disk_written(disk) || done[disk]) continue;
        if (!put_back_disk(disk)) whole = false;
    }
    finish(whole ? install_undone : install_not_undone);
}

} // namespace

void floppy_install() {
    set_game_root();
    for (group_progress &p : install_progress) p = {};
    open_with(abort_installation);                                                           // 1
    if (!confirm(start_floppy_install, cancel_install, go_ahead_install)) return;            // 2
    if (!prompt(ss2_marker, insert_install_disk, cancel_install, go_ahead_install)) return;  // 3
    if (!read(file_list2, 1, 17, ss2_directory, &buffer2, copy_scenario2)) return;           // 4
    if (!read(fix_list, 1, 3, update_directory, &buffer3, copy_update_files)) return;        // 5
    if (!prompt(group_marker(0), group_prompt(0), cancel_install, go_ahead_install)) return; // 6
    if (!read(file_list1, 1, 2, game_root, &buffer1, copy_scenario1)) return;                // 7
    if (!game_holds_set1()) return;
    if (!overwrite(0)) return undo(0);                                                 // 8
    wait_for_game_disk(1, proceed_install);                                            // 9
    if (!read(file_list1, 3, 11, game_root, &buffer1, copy_scenario1)) return undo(0); // 10
    if (!overwrite(1)) return undo(0);                                                 // 11
    if (!write(fix_list, 1, 1, game_root, copy_update_files)) return undo(0);          // 12
    // KZP35 has group 3 on the disk of group 2: no prompt, no W0.WLD.
    if (!shares_disk(2)) wait_for_game_disk(2, proceed_install);                        // 13
    if (!read(file_list1, 12, 17, game_root, &buffer1, copy_scenario1)) return undo(0); // 14
    if (!overwrite(2)) return undo(0);                                                  // 15
    if (!write(fix_list, 2, 2, game_root, copy_update_files)) return undo(0);           // 16
    // Set 1 is still only in memory: the installation disk's prompt offers no Escape, and
    // "\SS1" is made if it is missing.
    prompt(variant.program_file, insert_install_disk, nullptr, proceed_install); // 17
    make_directory(ss1_directory);
    // TOP.DAT last: "\SS1\TOP.DAT" makes every later run a switch, so it is there only with the
    // whole of set 1 beside it.
    if (set_kept_in(ss1_directory) && !write(file_list1, 1, 1, ss1_directory, copy_scenario1))
        return undo(0);
    if (!write(file_list1, 2, 17, ss1_directory, copy_scenario1)) return undo(files_written); // 18
    if (!write(file_list1, 1, 1, ss1_directory, copy_scenario1)) return undo(16);
    finish(finished_floppy_install); // 19
}

} // namespace kzp
