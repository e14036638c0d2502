// Switching sets on the game floppies: the set in use is read from the game disk of group 1,
// its top scores go back to its directory on the installation disk, and the other set is
// written onto the game disks, with the update files where a game disk lacks them when it is
// set 2.
//
// The other set is read before the top scores are kept, so that they are never kept when
// they are the other set's own (see keep_top_scores); the headings of the writes onto the
// game disks name the set written.
//
// Before the first write onto each disk the room it needs is worked out. A write onto a game
// disk that fails puts the set in use back on the disks already written over: its group 1 is
// still in memory, the rest comes from its directory on the installation disk. Escape at a
// later game disk's prompt leaves every disk as it is, each set whole on the installation
// disk, and says which disks were written.
#include "installer/operations.h"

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

#include <cstdio>

namespace kzp {

namespace {

// True when set 2 goes on and the update file that goes with group (from 1) is missing from
// the game disk in the drive, and \UPDATE gave the update files. Without them the disk goes
// on lacking it, and the last alert says so.
bool update_wanted(int group, std::int16_t copy_type) {
    if (copy_type != copy_scenario2 || group < 1 || !lacks_update(group - 1)) return false;
    if (!updates_at_hand) update_lacking[group - 1] = true;
    return updates_at_hand;
}

// Whether the installation disk's \UPDATE holds the update files a game disk may lack.
bool updates_on_install_disk() {
    for (int i = 0; i < 2; ++i) {
        char path[full_path_size];
        if (join_path(path, update_directory, fix_names[i]) == nullptr || file_readable(path) == 0)
            return false;
    }
    return true;
}

// The finished alert, with the update files the disks still lack when there are any.
line_list finished_alert() {
    int n = 0;
    for (line_list line = finished_floppy_switch; *line != nullptr; ++line)
        update_lacking_alert[n++] = *line;
    const int first = n;
    for (int i = 0; i < 2; ++i) {
        if (!update_lacking[i]) continue;
        std::snprintf(update_lacking_lines[i], sizeof update_lacking_lines[i],
                      "%s is still missing on %s,", fix_names[i], game_disk_name(disk_of(i + 1)));
        update_lacking_alert[n++] = update_lacking_lines[i];
    }
    if (n == first) return finished_floppy_switch;
    update_lacking_alert[n++] = update_lacking_reason;
    update_lacking_alert[n] = nullptr;
    return update_lacking_alert;
}

// The Enter choice of a prompt or alert that puts back the set in use, named for that set:
// the set going back may be set 2, which is no original.
const char *put_back_label(std::int16_t in_use) {
    return in_use == copy_scenario1 ? put_back_set1_files : put_back_set2_files;
}

// The groups of the game disk in the drive, and the update files it lacks, planned before its
// first write.
bool room_on_game_disk(int disk, std::int16_t copy_type) {
    room_plan plan = plan_for(game_root);
    for (int g = disk; g < file_groups && disk_of(g) == disk; ++g) {
        plan_entries(&plan, game_root, file_list1, groups[g].first, groups[g].last);
        if (update_wanted(g, copy_type)) plan_entries(&plan, game_root, fix_list, g, g);
    }
    // Past the first disk a refusal puts back what was written, the set in use: the alert's
    // choice says so.
    const std::int16_t in_use = copy_type == copy_scenario2 ? copy_scenario1 : copy_scenario2;
    return room_for(plan, game_disk_name(disk), disk == 0 ? return_to_dos : put_back_label(in_use));
}

// The other set over one file group of the game disk in the drive. With set 2 goes the update
// file of the group's disk, when the disk lacks it: an install that could not put set 1 back
// on every disk may have left a disk without it.
bool put_on(int group, std::int16_t copy_type) {
    const int first = groups[group].first;
    const int last = groups[group].last;
    const bool ok = write(file_list1, first, last, game_root, copy_type);
    disk_writes.replaced[group] = ok ? last - first + 1 : replaced_by_failed_pass();
    return ok && (!update_wanted(group, copy_type) || add_update(group - 1));
}

// The top scores of the set in use into its directory on the installation disk.
bool keep_scores(const char *kept_in, std::int16_t in_use) {
    room_plan plan = plan_for(kept_in);
    plan_entries(&plan, kept_in, file_list2, 1, 1);
    return room_for(plan, install_disk_name, return_to_dos) &&
           keep_top_scores(kept_in, in_use, floppy_switch_stopped);
}

// A failed read before the first write onto a game disk: nothing to put back.
void stopped() {
    stop(floppy_switch_stopped);
}

// Every game disk written over left as it is, holding the other set.
void left_written(left_as (&left)[file_groups]) {
    for (int disk = 0; disk < file_groups; ++disk)
        if (disk_of(disk) == disk && disk_written(disk_writes, disk))
            left[disk] = left_as::new_files;
}

// The user's Escape at a later game disk's prompt, once the first was written: the disks
// written hold the other set and the rest the set in use, both kept whole on the installation
// disk, and the next run, taking the set on the disk of group 1 for the one in use, puts one set
// on every game disk. The last alert names the disks written.
void cancel() {
    left_as left[file_groups] = {};
    left_written(left);
    name_left_disks(left, switch_cancelled_head, other_files_held, floppy_switch_left_tail);
    finish(left_alert);
}

// After a failed write onto a game disk: the set in use back where the other one replaced it,
// and the user told what the disks hold. Whatever of it is not in memory is read from its
// directory first, which held it whole; a user who no longer has the installation disk leaves
// the game disks as they are. Both sets stay whole on the installation disk either way, and
// the next run, taking the set on the disk of group 1 for the one in use, puts one set on
// every game disk. A game disk that could not take its files back (it filled up meanwhile, or
// a write was given up on) lacks some of them, so the run is rolled back when the user leaves
// it.
void put_back_in_use(const char *kept_in, std::int16_t in_use) {
    begin_undo(abort_switch);
    int last = 0; // the last entry written over
    for (int g = 0; g < file_groups; ++g)
        if (disk_writes.replaced[g] > 0) last = groups[g].first + disk_writes.replaced[g] - 1;
    left_as left[file_groups] = {};
    bool whole = false;
    if (last > groups[0].last &&
        (!prompt(variant.program_file, insert_install_disk, leave_game_disks,
                 put_back_label(in_use)) ||
         !read(file_list2, groups[0].last + 1, last, kept_in, &buffer2, in_use))) {
        left_written(left);
    } else {
        whole = put_back_disks(
            disk_writes, file_list2, in_use,
            {.abort_label = abort_switch, .put_back_label = put_back_label(in_use)}, left);
    }
    if (whole) return finish(floppy_switch_undone);
    if (put_back_refused(left))
        return end_rolled_back(switch_failed_head, floppy_switch_rolled_back_tail);
    name_left_disks(left, switch_failed_head, other_files_held, floppy_switch_left_tail);
    finish(left_alert);
}

} // namespace

void floppy_switch() {
    set_game_root();
    disk_writes = {};
    updates_at_hand = false;
    update_lacking[0] = update_lacking[1] = false;
    open_with(abort_switch);                                                                  // 1
    if (!confirm(start_floppy_switch, cancel_switch, go_ahead_switch)) return;                // 2
    if (!prompt(group_marker(0), group_prompt(0), cancel_install, go_ahead_install)) return;  // 3
    if (!read(file_list2, 1, 2, game_root, &buffer2, copy_top_scores)) return stopped();      // 4
    if (!prompt(variant.program_file, insert_install_disk, cancel_install, go_ahead_install)) // 5
        return;
    std::int16_t put_on_type = copy_scenario2; // the set written onto the game disks
    std::int16_t in_use = copy_scenario1;
    const char *kept_in = ss1_directory; // the directory of the set in use
    if (set1_in_use(file_list2)) {       // 6
        if (!confirm(switch_to_scenario2, cancel_install, go_ahead_install)) return; // 7.1
        if (!read(file_list1, 1, 17, ss2_directory, &buffer1, copy_scenario2))
            return stopped(); // 7.3
        // The update files, for a game disk that lacks its own, when \UPDATE has them.
        updates_at_hand = updates_on_install_disk();
        if (updates_at_hand && !read(fix_list, 1, 2, update_directory, &buffer3, copy_update_files))
            return stopped();
    } else {
        put_on_type = copy_scenario1;
        in_use = copy_scenario2;
        kept_in = ss2_directory;
        if (!confirm(switch_to_scenario1, cancel_install, go_ahead_install)) return; // 8.1
        if (!read(file_list1, 1, 17, ss1_directory, &buffer1, copy_scenario1))
            return stopped(); // 8.3
    }
    if (!keep_scores(kept_in, in_use)) return; // 7.2, 8.2
    if (!prompt(group_marker(0), group_prompt(0), cancel_install, go_ahead_install)) return; // 9
    if (!room_on_game_disk(0, put_on_type)) return;
    if (!put_on(0, put_on_type)) return put_back_in_use(kept_in, in_use); // 10
    // The disks after the first are taken on any file of theirs: an install that could not put
    // set 1 back may have left one without its marker.
    if (!wait_for_game_disk(1, cancel_install, go_ahead_install)) return cancel(); // 11
    if (!room_on_game_disk(1, put_on_type)) return put_back_in_use(kept_in, in_use);
    if (!put_on(1, put_on_type)) return put_back_in_use(kept_in, in_use); // 12
    // KZP35 has group 3 on the disk of group 2: no prompt, no W0.WLD.
    if (!shares_disk(2)) {
        if (!wait_for_game_disk(2, cancel_install, go_ahead_install)) return cancel(); // 13
        if (!room_on_game_disk(2, put_on_type)) return put_back_in_use(kept_in, in_use);
    }
    if (!put_on(2, put_on_type)) return put_back_in_use(kept_in, in_use); // 14
    finish(finished_alert());                                             // 15
}

} // namespace kzp
