// Switching sets in the game directory: it reads first and asks once it knows which way it
// will switch.
//
// The other set is read before the top scores are kept, so that they are never kept when
// they are the other set's own (see keep_top_scores); the heading of the last write names
// the set written.
#include "installer/operations.h"

#include "installer/files.h"
#include "installer/messages.h"
#include "installer/room.h"
#include "installer/sets.h"
#include "installer/steps.h"
#include "installer/undo.h"

namespace kzp {

namespace {

// The top scores into the set directory of the set in use and the other set into the game
// directory, all on one disk: worked out before the first of them.
bool room_for_switch(const char *kept_in) {
    room_plan plan = plan_for(belkora_path);
    plan_entries(&plan, kept_in, file_list2, 1, 1);
    plan_entries(&plan, belkora_path, file_list1, 1, set_files);
    return room_for(plan, hard_disk_name, return_to_dos);
}

// After a failed write into the game directory: the set in use back in place of what was
// replaced, and the user told. Its TOP.DAT and MNAME.DAT are still in memory; the rest comes
// from its own directory, which held it whole before the switch began. Should it not go back
// whole (a read of it or a write given up on, or a disk that has filled since and cannot take
// it), the game would lack the file whose write in place was cut, and the PC rolls the run
// back.
void put_back_in_use(const char *kept_in, std::int16_t copy_type, int replaced) {
    begin_undo(abort_switch);
    if ((replaced > 2 && !read(file_list2, 3, replaced, kept_in, &buffer2, copy_type)) ||
        !room_to_put_back(belkora_path, file_list2, replaced) ||
        !put_back(belkora_path, file_list2, replaced, copy_type))
        return end_rolled_back(switch_failed_head, hard_switch_rolled_back_tail);
    finish(hard_switch_undone);
}

// A failed read before the first write into the game directory: nothing to put back.
void stopped() {
    stop(hard_switch_stopped);
}

} // namespace

void hard_switch() {
    open_with(abort_switch);                                                             // 1
    if (!read(file_list2, 1, 2, dest_path, &buffer2, copy_top_scores)) return stopped(); // 2
    std::int16_t put_in = copy_scenario2; // the set written into the game directory
    std::int16_t in_use = copy_scenario1;
    const char *kept_in = ss1_path; // the directory of the set in use
    if (set1_in_use(file_list2)) {  // 3
        if (!confirm(switch_to_scenario2, cancel_install, go_ahead_install)) return;        // 4.1
        if (!read(file_list1, 1, 17, ss2_path, &buffer1, copy_scenario2)) return stopped(); // 4.3
    } else {
        put_in = copy_scenario1;
        in_use = copy_scenario2;
        kept_in = ss2_path;
        if (!confirm(switch_to_scenario1, cancel_install, go_ahead_install)) return;        // 5.1
        if (!read(file_list1, 1, 17, ss1_path, &buffer1, copy_scenario1)) return stopped(); // 5.3
    }
    if (!room_for_switch(kept_in)) return;
    if (!keep_top_scores(kept_in, in_use, hard_switch_stopped)) return; // 4.2, 5.2
    if (!write(file_list1, 1, 17, belkora_path, put_in))
        return put_back_in_use(kept_in, in_use, replaced_by_failed_pass()); // 6
    finish(finished_hard_switch);                                           // 7
}

} // namespace kzp
