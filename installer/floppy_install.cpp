// Installing set 2 onto the game floppies. Each game disk is visited once: its part of set 1
// goes into memory, then the matching part of set 2 onto the disk. Set 1 reaches the
// installation disk only at the end, so from the first write onto a game disk until then a
// failure puts set 1 back where it came from instead of leaving it only in memory.
//
// Before the first write onto a disk the room it needs is worked out; a disk that cannot take
// its files is not written to at all, and what was written before is put back.
//
// The prompts for the later game disks can be left with Escape, since a disk with none of its
// files (a blank one given by mistake, say) would be asked for without end: that too puts
// set 1 back.
#include "installer/operations.h"

#include "dos/handlerr.h"
#include "dos/stdio.h"
#include "installer/disk_put_back.h"
#include "installer/files.h"
#include "installer/game_disks.h"
#include "installer/messages.h"
#include "installer/room.h"
#include "installer/sets.h"
#include "installer/state.h"
#include "installer/steps.h"
#include "installer/undo.h"
#include "installer/variant.h"
#include "transfer/passes.h"
#include "transfer/path_join.h"
#include "transfer/progress.h"
#include "ui/alert.h"

namespace kzp {

namespace {

// Set 1's part on the game disk in the drive into memory.
bool take_set1(int group) {
    set1_read[group] = read(file_list1, groups[group].first, groups[group].last, game_root,
                            &buffer1, copy_scenario1);
    return set1_read[group];
}

// The parts of set 1 not read yet lie untouched on their game disks: they are read now, so
// that set 1 can be kept whole. False when the user leaves a disk out, to put the game disks
// back instead.
bool take_rest_of_set1() {
    for (int g = 0; g < file_groups; ++g) {
        if (set1_read[g]) continue;
        fresh_dialogs(abort_installation);
        const int disk = disk_of(g);
        while (!game_disk_in_drive(disk))
            if (alert(group_prompt(disk), put_game_disks_back_instead, nullptr, read_original_files,
                      nullptr) != alert_enter)
                return false;
        if (!take_set1(g)) return false;
    }
    return true;
}

// Set 2 over one file group of the game disk in the drive.
bool overwrite(int group) {
    const int first = groups[group].first;
    const int last = groups[group].last;
    const bool ok = write(file_list2, first, last, game_root, copy_scenario2);
    disk_writes.replaced[group] = ok ? last - first + 1 : replaced_by_failed_pass();
    return ok;
}

// The writes a disk takes, planned before the first of them: the groups from first_group to
// last_group of set 2 and the update files that go with them.
bool room_on_game_disk(int disk, int first_group, int last_group, const char *enter_label) {
    room_plan plan = plan_for(game_root);
    for (int g = first_group; g <= last_group; ++g) {
        plan_entries(&plan, game_root, file_list2, groups[g].first, groups[g].last);
        if (g >= 1) plan_entries(&plan, game_root, fix_list, g, g);
    }
    return room_for(plan, game_disk_name(disk), enter_label);
}

// Set 1 into "\SS1" on the installation disk, TOP.DAT last: "\SS1\TOP.DAT" makes every later
// run a switch, so it is there only with the whole of set 1 beside it. On a failure what was
// written there is taken out again. An installation disk without "\SS1" fails at the first
// file, with the transfer error alert.
bool keep_set1(const char *enter_label) {
    room_plan plan = plan_for(ss1_directory);
    plan_entries(&plan, ss1_directory, file_list1, 1, set_files);
    if (!room_for(plan, install_disk_name, enter_label)) return false;
    if (!begin_save(ss1_directory, copy_scenario1)) return false;
    if (!write(file_list1, 2, set_files, ss1_directory, copy_scenario1)) {
        remove_written(ss1_directory, 2, replaced_by_failed_pass());
        return false;
    }
    if (!write(file_list1, 1, 1, ss1_directory, copy_scenario1)) {
        // The mark too: a rename given up on may have left it whole under its name.
        remove_written(ss1_directory, 1, set_files);
        return false;
    }
    return true;
}

// Set 1 whole into "\SS1", the parts not in memory read from their disks first. A game disk is
// left with new files, so set 1 must be kept: "\SS1" is made if the disk lacks it. False when
// it is not kept there: a prompt's Escape, or a disk that cannot give or take it; the game
// disks are to be put back then, and each choice here says so.
bool keep_set1_aside() {
    if (!take_rest_of_set1()) return false;
    close_progress();
    fresh_dialogs(abort_installation);
    if (!prompt(variant.program_file, insert_install_disk, put_game_disks_back_instead,
                keep_in_ss1))
        return false;
    make_directory(ss1_directory);
    return keep_set1(put_game_disks_back);
}

// After a failure from the first game-disk write on, or the install cancelled at a later
// prompt: set 1 back onto every disk written over (the one in the drive first, then the others
// in disk order), and the user told. A disk the user leaves as it is keeps what it holds; set 1
// then goes into "\SS1" so that it is kept somewhere, and the next run, a switch, puts one set
// on every disk. Part of set 1 is only in memory until one of the two is done, so the run never
// ends with set 1 in neither place: when "\SS1" cannot take it whole the disks left are asked
// for again, or, at the user's choice, the PC rolls the whole run back. A disk that could not
// take its files back (it filled up meanwhile, or a write was given up on) lacks some of them,
// so the run is rolled back at once when the user leaves it. The last alert is all_back when
// every disk has its files back, else left_alert under head.
void put_set1_back(line_list all_back, const char *head) {
    begin_undo(abort_installation);
    const put_back_labels labels = {.abort_label = abort_installation,
                                    .put_back_label = put_back_files};
    left_as left[file_groups] = {};
    bool whole = put_back_disks(disk_writes, file_list1, copy_scenario1, labels, left);
    while (!whole) {
        if (put_back_refused(left)) return end_rolled_back(head, install_rolled_back_tail);
        if (keep_set1_aside()) {
            name_left_disks(left, head, new_files_held, install_left_tail);
            return finish(left_alert);
        }
        close_progress();
        fresh_dialogs(abort_installation);
        // Said once each round, so that the user knows why the disks left are asked for again.
        if (alert(set1_not_kept, put_every_disk_back, nullptr, put_back_files, nullptr) !=
            alert_enter)
            return end_rolled_back(head, install_rolled_back_tail);
        whole = put_back_left_disks(disk_writes, file_list1, copy_scenario1, labels, left);
    }
    finish(all_back);
}

void undo() {
    put_set1_back(install_undone, install_failed_head);
}

// A failed read before the first write onto a game disk: nothing to put back.
void stopped() {
    stop(install_stopped);
}

// The user's own Escape once a game disk has been written.
void cancel() {
    put_set1_back(install_cancelled, install_cancelled_head);
}

} // namespace

void floppy_install() {
    set_game_root();
    disk_writes = {};
    for (bool &r : set1_read) r = false;
    const bool one_disk = shares_disk(2); // KZP35: groups 2 and 3 on one disk
    open_with(abort_installation);        // 1
    if (!confirm(start_floppy_install, cancel_install, go_ahead_install)) return;               // 2
    if (!prompt(ss2_marker, insert_install_disk, cancel_install, go_ahead_install)) return;     // 3
    if (!read(file_list2, 1, 17, ss2_directory, &buffer2, copy_scenario2)) return stopped();    // 4
    if (!read(fix_list, 1, 3, update_directory, &buffer3, copy_update_files)) return stopped(); // 5
    if (!prompt(group_marker(0), group_prompt(0), cancel_install, go_ahead_install)) return;    // 6
    if (!take_set1(0)) return stopped();                                                        // 7
    if (!game_holds_set1()) return;
    if (!room_on_game_disk(0, 0, 0, return_to_dos)) return;
    if (!overwrite(0)) return undo();                                             // 8
    if (!wait_for_game_disk(1, cancel_install, proceed_install)) return cancel(); // 9
    if (!take_set1(1)) return undo();                                             // 10
    if (!room_on_game_disk(1, 1, one_disk ? 2 : 1, put_back_files)) return undo();
    if (!overwrite(1)) return undo();                                                          // 11
    if (!add_update(0)) return undo();                                                         // 12
    if (!one_disk && !wait_for_game_disk(2, cancel_install, proceed_install)) return cancel(); // 13
    if (!take_set1(2)) return undo();                                                          // 14
    if (!one_disk && !room_on_game_disk(2, 2, 2, put_back_files)) return undo();
    if (!overwrite(2)) return undo();  // 15
    if (!add_update(1)) return undo(); // 16
    // Set 1 is still only in memory: cancelling here puts it back onto the game disks.
    if (!prompt(variant.program_file, insert_install_disk, cancel_install, go_ahead_install)) // 17
        return cancel();
    if (!keep_set1(put_back_files)) return undo(); // 18
    finish(finished_floppy_install);               // 19
}

} // namespace kzp
