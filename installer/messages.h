// The driver's messages and choice labels, each message a line list.
#pragma once

#include "ui/text.h"

namespace kzp {

extern const char *const KZP_not_present_kzp[];
extern const char *const KZP_not_present_kzp35[];
extern const char *const no_hard_to_floppy[];
extern const char *const not_enough_memory[];
extern const char *const no_game_drive[];
extern const char *const start_floppy_install[];
extern const char *const start_hard_install[];
extern const char *const start_floppy_switch[];
extern const char *const switch_to_scenario1[];
extern const char *const switch_to_scenario2[];
extern const char *const finished_floppy_install[];
extern const char *const finished_hard_install[];
extern const char *const finished_floppy_switch[];
extern const char *const finished_hard_switch[];
extern const char *const insert_install_disk[];
extern const char *const insert_game_disk1[];
extern const char *const insert_game_disk2[];
extern const char *const insert_game_disk3[];
extern const char *const insert_game_disk4[];
extern const char *const install_undone[];
// An operation stopped by a failed step before it changed what it would have to put back: the
// floppy install, the hard install, the floppy switch and the hard switch.
extern const char *const install_stopped[];
extern const char *const hard_install_stopped[];
extern const char *const floppy_switch_stopped[];
extern const char *const hard_switch_stopped[];
// The install cancelled at the installation disk's prompt, and every game disk put back.
extern const char *const install_cancelled[];
extern const char *const saved_set_incomplete[];
extern const char *const game_not_original[];
// Not enough room on a disk for what is to be written there: the first two lines name the
// disk and the kilobytes it lacks, filled in when the alert is shown.
extern char (&not_enough_room_disk)[64];
extern char (&not_enough_room_size)[64];
extern const char *const not_enough_room[];
// Not enough room on a game disk to put back what a failed write replaced: nothing is put
// back, and the first two lines, filled in by name_put_back_shortage, name the disk and the
// kilobytes it lacks. It is answered as the disk's prompt would be.
extern const char *const no_room_to_put_back[];
extern const char hard_disk_name[];
extern const char install_disk_name[];
// A floppy install or switch that could not put every game disk back, or a floppy switch
// cancelled once a game disk was written: left_alert, put together by name_left_disks from a
// head (install_failed_head, install_cancelled_head, switch_failed_head,
// switch_cancelled_head), a line for the disks that still hold files the operation wrote
// (install_left_disks), there only when it names a disk, and a tail (install_left_tail,
// floppy_switch_left_tail). An undo that has the run rolled back puts its last alert there
// too, from its head and a tail below.
extern const char install_failed_head[];
extern const char install_cancelled_head[];
extern const char switch_failed_head[];
extern const char switch_cancelled_head[];
extern char (&install_left_disks)[72];
extern const char *const install_left_tail[];
extern const char *const set1_not_kept[];
// The last alert of an undo that could not finish, once the PC has rolled the run back
// (end_rolled_back), under the operation's head: every disk as before the run, in the words of
// the floppy install, the floppy switch, the hard install or the hard switch; or, where that
// could not all be made, in any operation, the journal the PC keeps beside the disks and how
// the next run settles it.
extern const char *const install_rolled_back_tail[];
extern const char *const floppy_switch_rolled_back_tail[];
extern const char *const hard_install_rolled_back_tail[];
extern const char *const hard_switch_rolled_back_tail[];
extern const char *const not_rolled_back_tail[];
// The last alert of any operation whose end could not be written onto a disk (a write fault
// given up on as the PC wrote its disks out), once the PC has rolled the run back: every disk
// as before the run, or the journal the PC keeps to put them back.
extern const char *const unwritten_rolled_back[];
extern const char *const unwritten_not_rolled_back[];
extern const char *const floppy_switch_left_tail[];
extern const char *(&left_alert)[8];
// The last line of the floppy switch's finished alert when a game disk still lacks an
// update file that \UPDATE could not give.
extern const char update_lacking_reason[];
// A disk error given up on before the operation opened ended its first read.
extern const char *const given_up_before[];
extern const char *const floppy_switch_undone[];
extern const char *const hard_install_undone[];
extern const char *const hard_switch_undone[];

extern const char exit_to_dos_label[];
extern const char cancel_install[];
extern const char go_ahead_install[];
extern const char proceed_install[];
extern const char cancel_switch[];
extern const char go_ahead_switch[];
extern const char return_to_dos[];
extern const char abort_installation[];
extern const char abort_switch[];
extern const char put_back_files[];
// The floppy switch's put-back, named for the set it puts back: the one in use.
extern const char put_back_set1_files[];
extern const char put_back_set2_files[];
extern const char leave_disk[];
extern const char leave_game_disks[];
// The floppy install's undo once a game disk is left as it is: a disk whose part of set 1 is
// not read yet read from, the installation disk to keep set 1 in \SS1, or neither, and the
// game disks put back instead; and the PC asked to put every disk back as it was.
extern const char read_original_files[];
extern const char keep_in_ss1[];
extern const char put_game_disks_back_instead[];
extern const char put_game_disks_back[];
extern const char put_every_disk_back[];

} // namespace kzp
