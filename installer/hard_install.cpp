// Installing set 2 into the game directory on a hard disk: set 1 into SS1 before anything of
// it is overwritten, set 2 into SS2 and into the game directory, the update files beside it.
//
// SS1\TOP.DAT makes every later run a switch, and a switch needs both set directories whole.
// So SS2 is written before the game directory, and TOP.DAT goes into SS1 last of all that,
// once SS1 and SS2 hold their sets whole. Until then a failure, or the power going, leaves
// the game directory with set 1 and no mark: the next run installs again. What a failed
// write put into SS1 is taken out again.
//
// Once the game directory is being written, a failure puts set 1 back there and then takes
// SS1 back, its mark first: the next run finds set 1 in the game and no kept set, and installs
// again, update files and all, instead of switching to a set 2 without them. Where set 1
// cannot go back whole, the PC rolls the whole run back instead.
#include "installer/operations.h"

#include "dos/stdio.h"
#include "installer/files.h"
#include "installer/kept_updates.h"
#include "installer/messages.h"
#include "installer/room.h"
#include "installer/sets.h"
#include "installer/state.h"
#include "installer/steps.h"
#include "installer/undo.h"
#include "installer/variant.h"
#include "transfer/passes.h"
#include "transfer/path_join.h"
#include "ui/alert.h"

#include <cstdio>

namespace kzp {

namespace {

// Before the game directory is written: nothing of it to put back.
void stopped() {
    stop(hard_install_stopped);
}

// Before the game directory is written: entries first to first + files - 1 of set 1, those
// the writes into SS1 wrote, out of SS1 again, and the install stopped.
void take_back(int first, int files) {
    remove_written(ss1_path, first, files);
    stopped();
}

// The same for all of set 1 but its mark, which was never written.
void take_back() {
    take_back(2, set_files - 1);
}

// After a failure from the game directory's write on: the files of set 1 that the install
// replaced there back from memory, then SS1 taken back, and the user told. Should set 1 not go
// back whole (the disk has filled since and cannot take it, or a write of it is given up on),
// the game would lack the file whose write in place was cut, and the PC rolls the run back.
void put_back_set1(int replaced) {
    begin_undo(abort_installation);
    if (!room_to_put_back(belkora_path, file_list1, replaced) ||
        !put_back(belkora_path, file_list1, replaced, copy_scenario1))
        return end_rolled_back(install_failed_head, hard_install_rolled_back_tail);
    remove_written(ss1_path, 1, set_files);
    finish(hard_install_undone);
}

// The update file already in the game directory that could not step aside, and why: the undo
// that follows puts set 1 back.
void say_update_not_kept(int failed, not_kept why) {
    char reason[40];
    if (why == not_kept::given_up)
        std::snprintf(reason, sizeof reason, "a disk error was given up on.");
    else if (why == not_kept::read_only)
        std::snprintf(reason, sizeof reason, "it is read-only.");
    else
        std::snprintf(reason, sizeof reason, "DOS error %u.", static_cast<unsigned>(dos_error));
    std::snprintf(update_not_kept_lines[0], sizeof update_not_kept_lines[0],
                  "The %s already in your \\BELKORA\\Q37 directory", fix_names[failed]);
    std::snprintf(update_not_kept_lines[1], sizeof update_not_kept_lines[1],
                  "could not be set aside: %s", reason);
    update_not_kept_alert[0] = update_not_kept_lines[0];
    update_not_kept_alert[1] = update_not_kept_lines[1];
    update_not_kept_alert[2] = nullptr;
    alert(update_not_kept_alert, nullptr, nullptr, put_back_files, nullptr);
}

// Everything the install writes onto the hard disk, in its order, before the first of it.
bool room_on_hard_disk(const char *set2_from, const char *updates_from) {
    room_plan plan = plan_for(ss1_path);
    plan_unread(&plan, ss1_path, file_list1, 2, set_files, belkora_path);
    plan_unread(&plan, ss2_path, file_list2, 1, set_files, set2_from);
    plan_unread(&plan, ss1_path, file_list1, 1, 1, belkora_path);
    plan_unread(&plan, belkora_path, file_list2, 1, set_files, set2_from);
    // Update files that are there already stay beside the new ones until the end.
    plan_unread_beside(&plan, fix_list, 1, update_files, updates_from);
    return room_for(plan, hard_disk_name, return_to_dos);
}

// Steps 4 to 13; from_floppy says where set 2 and the update files come from.
void hard_install(bool from_floppy) {
    const char *set2_from = from_floppy ? ss2_directory : source_path;
    const char *updates_from = from_floppy ? update_directory : source_path;
    // Everything it writes goes onto this disk: known before the first directory is made.
    if (!room_on_hard_disk(set2_from, updates_from)) return;
    make_directory(ss1_path);                                                               // 4
    make_directory(ss2_path);                                                               // 5
    if (!read(file_list1, 1, 17, belkora_path, &buffer1, copy_scenario1)) return stopped(); // 6
    if (!game_holds_set1()) return;
    if (!begin_save(ss1_path, copy_scenario1)) return stopped();
    if (!write(file_list1, 2, 17, ss1_path, copy_scenario1)) // 7
        return take_back(2, replaced_by_failed_pass());
    if (!read(file_list2, 1, 17, set2_from, &buffer2, copy_scenario2)) return take_back(); // 8
    if (!write(file_list2, 1, 17, ss2_path, copy_scenario2)) return take_back();           // 10
    // 7, the mark: taken back too, as a rename given up on may have left it whole under its name.
    if (!write(file_list1, 1, 1, ss1_path, copy_scenario1)) return take_back(1, set_files);
    // From here on SS1 and SS2 hold their sets whole and the mark says so.
    if (!write(file_list2, 1, 17, belkora_path, copy_scenario2)) // 9
        return put_back_set1(replaced_by_failed_pass());
    // Set 2 is all in the game directory: a failure with the update files puts all of set 1
    // back, since a switch would never bring the update files.
    if (!read(fix_list, 1, 3, updates_from, &buffer3, copy_update_files)) // 11
        return put_back_set1(set_files);
    // Those there already are kept aside, so that a failure puts them back as they were.
    bool kept[update_files] = {};
    int failed = 0;
    not_kept why = not_kept::dos_error;
    if (!keep_old_updates(belkora_path, kept, &failed, &why)) {
        say_update_not_kept(failed, why);
        return put_back_set1(set_files);
    }
    if (!write(fix_list, 1, 3, belkora_path, copy_update_files)) { // 12
        put_back_old_updates(belkora_path, kept);
        return put_back_set1(set_files);
    }
    drop_old_updates(belkora_path, kept);
    finish(finished_hard_install); // 13
}

} // namespace

void hard_install_from_floppy() {
    open_with(abort_installation);                                                            // 1
    if (!confirm(start_hard_install, cancel_install, go_ahead_install)) return;               // 2
    if (!prompt(variant.program_file, insert_install_disk, cancel_install, go_ahead_install)) // 3
        return;
    hard_install(true);
}

void hard_install_from_hard() {
    open_with(abort_installation);                                              // 1
    if (!confirm(start_hard_install, cancel_install, go_ahead_install)) return; // 2
    hard_install(false);
}

} // namespace kzp
