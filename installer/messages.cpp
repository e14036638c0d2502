/*
 * Holds the wording the installer shows, with no logic of its own. A message is an array of line
 * pointers closed by nullptr, so code that walks it needs no line count, and a line added or
 * removed must leave that end mark last. Some arrays are whole alerts, others are tails that need
 * a head line above them, and a few point at buffers whose text is filled in at run time. Labels
 * are plain strings passed beside a message, as hard_switch does with confirm. The header must
 * come first: its extern declarations give these const objects external linkage, which a
 * namespace-scope const otherwise lacks.
 */
#include "installer/messages.h"

namespace kzp {

const char *const KZP_not_present_kzp[] = {
    "The scenario installation program KZP.EXE was not",
    "found on the current directory.  The KZP.EXE progrm",
    "and its associated files must be on the current",
    "directory when you run the scenario installation.",
    nullptr,
};

// The same text as the message above but for the program name, which is written into the lines, so
// a change of wording has to be made in both.
const char *const KZP_not_present_kzp35[] = {
    "The scenario installation program KZP35.EXE was not",
    "found on the current directory.  The KZP35.EXE progrm",
    "and its associated files must be on the current",
    "directory when you run the scenario installation.",
    nullptr,
};

const char *const no_hard_to_floppy[] = {
    "The Q37 program files were not found on your hard disk.",
    "Before you install the new scenario files, you must install",
    "Q37 on your hard disk.  This program cannot transfer the",
    "new mission scenario files from a hard disk to floppy disk.",
    nullptr,
};

// The 512K is plain text and is not taken from a constant: if the memory the installer asks for
// changes, this line has to be changed by hand.
const char *const not_enough_memory[] = {
    "There is not enough memory available in your computer to",
    "install or switch the scenario files.  The Q37 program ",
    "requires a minimum of 512K.  You should try removing any",
    "memory resident programs that take up large amounts of memory.",
    nullptr,
};

// Speaks of both places being absent, as either one is enough to go on with; no_hard_to_floppy
// speaks of the hard disk alone.
const char *const no_game_drive[] = {
    "Neither a floppy disk drive nor the Q37 program files on",
    "a hard disk were found on your computer.  This program",
    "needs one of them to install or switch the mission",
    "scenario files.",
    nullptr,
};

const char *const start_floppy_install[] = {
    "You are about to install the new Q37 mission scenario files",
    "onto your game disks.  Your original top scores and scenario",
    "files will be preserved on this installation disk so that",
    "you may switch back and forth among the mission scenarios.",
    "For your protection you should only be using backup copies",
    "of the original Q37 disks.  After you have installed the",
    "mission scenarios, use this program to switch between the ",
    "two mission scenarios.",
    nullptr,
};

// Each doubled backslash is one backslash on the screen. The directories are spelled out here and
// not built from belkora_path, ss1_path and ss2_path, so a change to those paths must be repeated
// in this text.
const char *const start_hard_install[] = {
    "You are about to install the new Q37 mission scenario files",
    "onto your \\BELKORA\\Q37 directory.  Your original top scores",
    "and scenario files will be preserved in the directory ",
    "\\BELKORA\\Q37\\SS1.  The new scenario files will be stored in",
    "the directory \\BELKORA\\Q37\\SS2.  After you have installed",
    "the mission scenarios, use this program to switch between the",
    "two mission scenarios.",
    nullptr,
};

const char *const start_floppy_switch[] = {
    "You are about to switch the mission scenarios on your Q37",
    "game disks.  Before this happens, the program must first",
    "determine which version you currently have on your disk.",
    nullptr,
};

// hard_switch asks this when set1_in_use is false. By then it has read the first two entries of
// file_list2 and written nothing, so a refusal can simply return. Even a single line needs the
// closing nullptr, as confirm takes it in the same place as longer messages.
const char *const switch_to_scenario1[] = {
    "You are about to switch to mission scenario #1",
    nullptr,
};

// The opposite case: set 1 is in use, so the set to be written is number 2, read from ss2_path
// once the user agrees.
const char *const switch_to_scenario2[] = {
    "You are about to switch to mission scenario #2.",
    nullptr,
};

const char *const finished_floppy_install[] = {
    "We are finished installing the new mission scenario files",
    "on your Q37 game disks.  Use your game disks as you normally",
    "would before the new scenarios were installed.  If you wish",
    "to switch back to the original scenarios, run this scenario",
    "installation program again and it will switch them for you.",
    "Good luck with your new Q37 missions.",
    nullptr,
};

const char *const finished_hard_install[] = {
    "We are finished installing the new mission scenario files",
    "on your hard disk.  Run your program as you normally would",
    "before the new scenarios were installed.  If you wish to ",
    "switch back to the original scenarios, run this scenario",
    "installation program again and it will switch them for you.",
    "Good luck with your new Q37 missions.",
    nullptr,
};

const char *const finished_floppy_switch[] = {
    "We are finished switching the mission scenarios on your ",
    "Q37 game disks.  Use your game disks as you normally would",
    "before the scenarios were switched.  If you wish to switch",
    "back to the other scenarios, run this scenario installation",
    "program again and it will switch them for you.",
    nullptr,
};

// The hard switch ends with this once entries 1 to 17 of file_list1 have gone into the game
// directory; a write that fails part way goes to put_back_in_use instead.
const char *const finished_hard_switch[] = {
    "We are finished switching the mission scenarios on your ",
    "hard disk.  Run your game as you normally would before the",
    "scenarios were switched.  If you wish to switch back to the",
    "other scenarios, run this scenario installation program",
    "again and it will switch them for you.",
    nullptr,
};

// The disk is named in fixed text, one message for each disk, so nothing has to be filled in
// before a prompt is shown.
const char *const insert_install_disk[] = {
    "Please insert the Scenario Installation",
    "Disk into the current drive.",
    nullptr,
};

const char *const insert_game_disk1[] = {
    "Please insert your Q37 Game Disk #1",
    "into the current drive.",
    nullptr,
};

const char *const insert_game_disk2[] = {
    "Please insert your Q37 Game Disk #2",
    "into the current drive.",
    nullptr,
};

const char *const insert_game_disk3[] = {
    "Please insert your Q37 Game Disk #3",
    "into the current drive.",
    nullptr,
};

const char *const insert_game_disk4[] = {
    "Please insert your Q37 Game Disk #4",
    "into the current drive.",
    nullptr,
};

// A line of its own in install_undone, install_stopped and hard_install_stopped, so a new wording
// reaches those three at once. It must stay a full sentence, as the text below it starts a new
// one.
const char install_failed_head[] = "The new mission scenario files could not be installed.";
const char install_cancelled_head[] = "The new mission scenario files were not installed.";
const char switch_failed_head[] = "The mission scenarios could not be switched.";
// Says "not all" because some game disks may already hold the other set when the user cancels; the
// failure head above makes no such distinction.
const char switch_cancelled_head[] = "The mission scenarios were not all switched.";

// For a run that had written something and took it back, hence "again" in the second line.
// install_stopped below says the disks were not changed, so the two can't be swapped.
const char *const install_undone[] = {
    install_failed_head,
    "Your game disks hold their original scenario files again",
    "and nothing was kept on the installation disk.  Correct",
    "the problem and run this scenario installation program",
    "again.",
    nullptr,
};

const char *const install_stopped[] = {
    install_failed_head,
    "Your game disks and the installation disk have not been",
    "changed.  Correct the problem and run this scenario",
    "installation program again.",
    nullptr,
};

// Doesn't ask the user to correct a problem, since the run ended by choice and not by a fault.
const char *const install_cancelled[] = {
    install_cancelled_head,
    "Your game disks hold their original scenario files again",
    "and nothing was kept on the installation disk.  Run this",
    "scenario installation program again to install them.",
    nullptr,
};

// A switch writes over the set in the game directory, and put_back_in_use reads entries from the
// third on out of that set's own directory. With files lacking there, neither a later switch back
// nor an undo could restore the set.
const char *const saved_set_incomplete[] = {
    "The files kept for the mission scenario you are using",
    "now are not all there.  Switching now would lose that",
    "scenario, so nothing has been changed.  Copy the missing",
    "files back, then run this program again.",
    nullptr,
};

const char *const game_not_original[] = {
    "Your game does not hold the original mission scenarios,",
    "and the copy of them that an earlier install kept was",
    "not found.  Installing now would lose them, so nothing",
    "has been changed.",
    nullptr,
};

// The first two entries hold the addresses of 64-byte buffers, not their text, so what is filled
// in later shows although the array is const. Each buffer takes 63 characters and the terminator.
// The second has to end so that "has been written to it" reads on from it.
const char *const not_enough_room[] = {
    not_enough_room_disk,
    not_enough_room_size,
    "has been written to it.  Make room on it, then run",
    "this scenario installation program again.",
    nullptr,
};

// Shares both buffers with not_enough_room, so filling them for one alert changes the other as
// well: fill them just before showing. Here the second line has to lead into "the original files".
const char *const no_room_to_put_back[] = {
    not_enough_room_disk,
    not_enough_room_size,
    "the original files, so nothing was put back on it.",
    nullptr,
};

// Starts in lower case because it is a disk's name for use within a sentence; hard_switch hands it
// to room_for.
const char hard_disk_name[] = "your hard disk";
const char install_disk_name[] = "the Scenario Installation Disk";

// Not a closing alert: the original files exist partly in memory alone at this point, so the text
// sends the user back to the disks and doesn't suggest running the program again.
const char *const set1_not_kept[] = {
    "Your original scenario files could not all be kept in",
    "\\SS1 on the installation disk, and some of your game",
    "disks do not hold them yet.  Until one or the other does,",
    "they are held only in memory: put your game disks back",
    "as asked, or give each disk again when it is asked for.",
    nullptr,
};

// Has no line saying what failed, so it makes sense only under a head such as install_failed_head.
const char *const install_rolled_back_tail[] = {
    "Every disk is as it was before this run: your game disks",
    "hold their original scenario files again, and nothing was",
    "kept on the installation disk.  Correct the problem and",
    "run this scenario installation program again.",
    nullptr,
};

const char *const not_rolled_back_tail[] = {
    "Your disks could not all be put back as they were before",
    "this run.  What they held is kept beside them, in the PC's",
    "journal: make room on them or correct the fault, then run",
    "this scenario installation program again, and it puts",
    "them back before it starts.",
    nullptr,
};

// Complete without a head, and speaks of "changes" so that it fits an install and a switch alike.
const char *const unwritten_rolled_back[] = {
    "The changes could not all be written onto your disks,",
    "so none of them were kept: every disk is as it was",
    "before this run.  Correct the problem and run this",
    "scenario installation program again.",
    nullptr,
};

const char *const unwritten_not_rolled_back[] = {
    "The changes could not all be written onto your disks,",
    "and your disks could not all be put back as they were",
    "before this run.  What they held is kept beside them, in",
    "the PC's journal: make room on them or correct the fault,",
    "then run this scenario installation program again, and",
    "it puts them back before it starts.",
    nullptr,
};

// In left_alert this takes a head, perhaps the line naming disks, these three lines and the
// nullptr: six of its eight entries at most. With both lines above it, a tail can have five lines.
const char *const install_left_tail[] = {
    "Your original scenario files are kept in \\SS1 on the",
    "installation disk.  Run this scenario installation",
    "program again to put one scenario on every game disk.",
    nullptr,
};

// The second half of a sentence, so the line before it must lead into "as". The backslash has to
// be doubled: a single one before U would start a universal character name and not compile.
const char update_lacking_reason[] = "as the installation disk has no \\UPDATE to take it from.";

// Names neither install nor switch, as the error came before either was opened.
const char *const given_up_before[] = {
    "A disk error was given up on before the scenarios could",
    "be read, so nothing has been changed.  Correct the problem",
    "and run this scenario installation program again.",
    nullptr,
};

const char *const floppy_switch_undone[] = {
    "The mission scenarios could not be switched.  Your game",
    "disks hold the scenario files they held before, and both",
    "scenarios are kept on the installation disk.  Correct the",
    "problem and run this scenario installation program again.",
    nullptr,
};

// Unlike floppy_switch_undone, it doesn't say that both scenarios are kept on the installation
// disk: a run stopped this early can't vouch for that.
const char *const floppy_switch_stopped[] = {
    "The mission scenarios could not be switched.  Your game",
    "disks hold the scenario files they held before.  Correct",
    "the problem and run this scenario installation program",
    "again.",
    nullptr,
};

// The longest of the tails, with hard_switch_rolled_back_tail and not_rolled_back_tail: five
// lines, which with a head and the nullptr fill seven of the eight entries of left_alert.
const char *const floppy_switch_rolled_back_tail[] = {
    "Every disk is as it was before this run: your game disks",
    "hold the scenario files they held before this switch, and",
    "both scenarios are kept on the installation disk.  Correct",
    "the problem and run this scenario installation program",
    "again.",
    nullptr,
};

const char *const floppy_switch_left_tail[] = {
    "Both scenarios are kept on the installation disk.  Run",
    "this scenario installation program again to put one",
    "scenario on every game disk.",
    nullptr,
};

// Its first line repeats the words of install_failed_head instead of using it, so a change to that
// head has to be made here too.
const char *const hard_install_undone[] = {
    "The new mission scenario files could not be installed.",
    "Your \\BELKORA\\Q37 directory holds its original scenario",
    "files again.  Correct the problem and run this scenario",
    "installation program again.",
    nullptr,
};

const char *const hard_install_stopped[] = {
    install_failed_head,
    "Your \\BELKORA\\Q37 directory still holds its original",
    "scenario files.  Correct the problem and run this",
    "scenario installation program again.",
    nullptr,
};

const char *const hard_install_rolled_back_tail[] = {
    "Every disk is as it was before this run: your \\BELKORA\\Q37",
    "directory holds its original scenario files again, and",
    "nothing was kept in SS1 and SS2.  Correct the problem and",
    "run this scenario installation program again.",
    nullptr,
};

// Shown by put_back_in_use once the replaced files are back. It can say that both scenarios are
// kept, because the other set was read whole and the top scores were kept before the first write.
const char *const hard_switch_undone[] = {
    "The mission scenarios could not be switched.  Your",
    "\\BELKORA\\Q37 directory holds the scenario files it held",
    "before, and both scenarios are kept in its SS1 and SS2",
    "directories.  Correct the problem and run this scenario",
    "installation program again.",
    nullptr,
};

// Used for a failed read and also handed to keep_top_scores. It says nothing of SS1 and SS2, since
// the read that failed may have been from one of them.
const char *const hard_switch_stopped[] = {
    "The mission scenarios could not be switched.  Your",
    "\\BELKORA\\Q37 directory holds the scenario files it held",
    "before.  Correct the problem and run this scenario",
    "installation program again.",
    nullptr,
};

// Goes to end_rolled_back under switch_failed_head when put_back_in_use can't finish: a read, the
// room check or a write failed. With replaced at 5 it rereads entries 3 to 5; with 2 it rereads
// none.
const char *const hard_switch_rolled_back_tail[] = {
    "Every disk is as it was before this run: your \\BELKORA\\Q37",
    "directory holds the scenario files it held before, and",
    "both scenarios are kept in its SS1 and SS2 directories.",
    "Correct the problem and run this scenario installation",
    "program again.",
    nullptr,
};

const char exit_to_dos_label[] = "Exit to DOS";
// The hard switch passes this and go_ahead_install to confirm as well, so new wording here also
// shows when sets are switched in the game directory.
const char cancel_install[] = "Cancel the install!";
const char go_ahead_install[] = "Go ahead with install";
const char proceed_install[] = "Proceed with install";
const char cancel_switch[] = "Cancel the switch!";
const char go_ahead_switch[] = "Go ahead with switch";
// The choice hard_switch gives room_for, used before anything is written, so leaving then needs no
// undo.
const char return_to_dos[] = "Return to DOS";
const char abort_installation[] = "Abort scenario installation";
// hard_switch gives this to open_with at the start and again to begin_undo when a write has
// failed.
const char abort_switch[] = "Abort scenario switch";
const char put_back_files[] = "Put back original files";
// For a switch from set 1 to set 2 that fails, this is the label that fits, since set 1 is what
// goes back; the next one serves the other direction.
const char put_back_set1_files[] = "Put back scenario #1 files";
const char put_back_set2_files[] = "Put back scenario #2 files";
const char leave_disk[] = "Leave this disk as it is";
const char leave_game_disks[] = "Leave the game disks as they are";
const char read_original_files[] = "Read its original files";
const char keep_in_ss1[] = "Keep original files in \\SS1";
// "Instead" needs another choice beside it to make sense, such as keep_in_ss1; the next label is
// the same action standing alone.
const char put_game_disks_back_instead[] = "Put the game disks back instead";
const char put_game_disks_back[] = "Put the game disks back";
// Wider than put_game_disks_back: it takes in the installation disk too, and so also undoes what
// the run kept there.
const char put_every_disk_back[] = "Put every disk back as it was";

} // namespace kzp
