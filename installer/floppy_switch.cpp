// Switching sets on the game floppies: the set in use is read from the game disk of group 1,
// its top scores go back to its directory on the installation disk, and the other set is
// written onto the game disks.
//
// The other set is read before the top scores are kept, so that they are never kept when
// they are the other set's own (see keep_top_scores); the headings of the writes onto the
// game disks name the set written.
#include "installer/operations.h"

#include "installer/files.h"
#include "installer/game_disks.h"
#include "installer/messages.h"
#include "installer/sets.h"
#include "installer/steps.h"
#include "installer/variant.h"

namespace kzp {

void floppy_switch() {
    set_game_root();
    open_with(abort_switch);                                                                  // 1
    if (!confirm(start_floppy_switch, cancel_switch, go_ahead_switch)) return;                // 2
    if (!prompt(group_marker(0), group_prompt(0), cancel_install, go_ahead_install)) return;  // 3
    if (!read(file_list2, 1, 2, game_root, &buffer2, copy_top_scores)) return;                // 4
    if (!prompt(variant.program_file, insert_install_disk, cancel_install, go_ahead_install)) // 5
        return;
    std::int16_t put_on = copy_scenario2; // the set written onto the game disks
    if (set1_in_use(file_list2)) {        // 6
        if (!confirm(switch_to_scenario2, cancel_install, go_ahead_install)) return;   // 7.1
        if (!read(file_list1, 1, 17, ss2_directory, &buffer1, copy_scenario2)) return; // 7.3
        if (!keep_top_scores(ss1_directory, copy_scenario1)) return;                   // 7.2
    } else {
        put_on = copy_scenario1;
        if (!confirm(switch_to_scenario1, cancel_install, go_ahead_install)) return;   // 8.1
        if (!read(file_list1, 1, 17, ss1_directory, &buffer1, copy_scenario1)) return; // 8.3
        if (!keep_top_scores(ss2_directory, copy_scenario2)) return;                   // 8.2
    }
    if (!prompt(group_marker(0), group_prompt(0), cancel_install, go_ahead_install)) return; // 9
    if (!write(file_list1, 1, 2, game_root, put_on)) return;                                 // 10
    if (!prompt(group_marker(1), group_prompt(1), cancel_install, go_ahead_install)) return; // 11
    if (!write(file_list1, 3, 11, game_root, put_on)) return;                                // 12
    // KZP35 has group 3 on the disk of group 2: no prompt, no W0.WLD.
    if (!shares_disk(2) &&
        !prompt(group_marker(2), group_prompt(2), cancel_install, go_ahead_install)) // 13
        return;
    if (!write(file_list1, 12, 17, game_root, put_on)) return; // 14
    finish(finished_floppy_switch);                            // 15
}

} // namespace kzp
