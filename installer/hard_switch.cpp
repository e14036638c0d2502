// Switching sets in the game directory: it reads first and asks once it knows which way it
// will switch.
//
// The other set is read before the top scores are kept, so that they are never kept when
// they are the other set's own (see keep_top_scores); the heading of the last write names
// the set written.
#include "installer/operations.h"

#include "installer/files.h"
#include "installer/messages.h"
#include "installer/sets.h"
#include "installer/steps.h"

namespace kzp {

void hard_switch() {
    open_with(abort_switch);                                                   // 1
    if (!read(file_list2, 1, 2, dest_path, &buffer2, copy_top_scores)) return; // 2
    std::int16_t put_in = copy_scenario2; // the set written into the game directory
    if (set1_in_use(file_list2)) {        // 3
        if (!confirm(switch_to_scenario2, cancel_install, go_ahead_install)) return; // 4.1
        if (!read(file_list1, 1, 17, ss2_path, &buffer1, copy_scenario2)) return;    // 4.3
        if (!keep_top_scores(ss1_path, copy_scenario1)) return;                      // 4.2
    } else {
        put_in = copy_scenario1;
        if (!confirm(switch_to_scenario1, cancel_install, go_ahead_install)) return; // 5.1
        if (!read(file_list1, 1, 17, ss1_path, &buffer1, copy_scenario1)) return;    // 5.3
        if (!keep_top_scores(ss2_path, copy_scenario2)) return;                      // 5.2
    }
    if (!write(file_list1, 1, 17, belkora_path, put_in)) return; // 6
    finish(finished_hard_switch);                                // 7
}

} // namespace kzp
