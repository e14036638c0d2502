// Nearly full disks and disk errors given up on, in every operation of both builds: each case
// checks that both sets stay whole, that the game keeps one whole set, the files left byte for
// byte, and the first screen of the next run, which must offer what the state calls for.
#include "tests/support/files.h"
#include "tests/support/floppy_runs.h"
#include "tests/support/game.h"
#include "tests/support/hard_runs.h"
#include "tests/support/mounts.h"
#include "tests/support/run.h"
#include "tests/support/tree.h"
#include "tools/proof/session.h"
#include "tools/proof/user.h"
#include "tools/proof/world.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using test::start_from;

const char start_install[] = "You are about to install the new Q37 mission scenario files";
const char start_switch[] = "You are about to switch the mission scenarios on your Q37";
const char to_set1[] = "You are about to switch to mission scenario #1";
const char to_set2[] = "You are about to switch to mission scenario #2.";
const char no_room[] = "There is not enough room on ";
const char finished_switch[] = "Q37 game disks.  Use your game disks as you normally would";
const char undone[] = "Your game disks hold their original scenario files again";
const char cancelled[] =
    "The new mission scenario files were not installed. && Your game disks hold their original "
    "scenario files again";
const char switch_undone[] = "disks hold the scenario files they held before, and both";
const char put_back_install_disk[] =
    "Please insert the Scenario Installation && Esc-Leave the game disks as they are && "
    "◄─┘Put back scenario #2 files";
const char hard_install_undone[] = "directory holds its original scenario";
const char hard_switch_undone[] = "\\BELKORA\\Q37 directory holds the scenario files it held";
const char hard_install_stopped[] = "directory still holds its original";
const char no_room_to_put_back[] =
    "so nothing was put back on it. && Esc-Put every disk back as it was";
const char install_rolled_back[] =
    "The new mission scenario files could not be installed. && Every disk is as it was before "
    "this run: your game disks";
const char switch_rolled_back[] =
    "The mission scenarios could not be switched. && Every disk is as it was before this run: "
    "your game disks && they held before this switch";
const char hard_install_rolled_back[] =
    "The new mission scenario files could not be installed. && Every disk is as it was before "
    "this run: your \\BELKORA\\Q37 && directory holds its original scenario files again";
const char hard_switch_rolled_back[] =
    "The mission scenarios could not be switched. && Every disk is as it was before this run: "
    "your \\BELKORA\\Q37 && directory holds the scenario files it held before";

enum class machine {
    floppy,                 // the floppy PC before an install
    floppy_blank,           // the same with the second game disk blank: none of its files on it
    floppy_installed,       // after it: set 2 on the game disks with new top scores, set 1 in \SS1
    floppy_installed_large, // the same with set 1's S1.SSS to S6.SSS larger than set 2's
    floppy_large,           // floppy with set 1's S1.SSS to S6.SSS larger than set 2's
    floppy_10k,             // floppy with S0.SSS to S6.SSS of 10 KB in both sets
    hard,             // the hard-disk PC before an install, started from the installation disk
    hard_from_source, // the same, started from C:\KZP
    hard_set1,        // after an install, set 1 back in use with top scores grown to 300 bytes
    hard_set2,        // after an install, set 2 in use with new top scores
    hard_set1_large,  // hard_set1 with set 1's S1.SSS to S6.SSS larger than set 2's
    hard_old_updates, // hard with older update files of its own in the game directory
};

// How the next run is answered.
enum class next_run {
    first_screen, // Esc at its first question
    install,      // every prompt of an install answered
    switch_sets,  // every prompt of a switch answered
};

// What a whole next run leaves on the floppy PC, from the files it held before the case's run.
enum class floppy_end {
    set1_kept, // \SS1 holds the game disks' set 1, which they hold as before
    installed, // as a finished install leaves it
};

// A case run on a PC of its own, and what its expectation looks at.
struct full_run;
using expectation = void (*)(const full_run &);

// What a run must leave, one expectation each. Every one checks the run's waits, the files it
// left byte for byte as below, and the first screen of the next run.

// Every file as before the run.
void expect_unchanged(const full_run &r);
// As before, but the set in use's kept TOP.DAT is the game's.
void expect_scores_kept(const full_run &r);
// Every file as before the run, but for SS1 and SS2, and SS1 empty.
void expect_taken_back(const full_run &r);
// The floppy switch's game disks left part switched: the installation disk as for
// expect_scores_kept, every file of the game disks the one it had or the one put on, none
// missing but the files lost; the next switch, given every disk, then puts one set whole on
// every disk.
void expect_switch_left(const full_run &r);
// Floppy: \SS1 holds the game disks' set 1, which they hold as before but for the groups
// left_new and the files lost.
void expect_set1_kept(const full_run &r);
// The floppy install went through: set 2 and the update files on the game disks, set 1 in \SS1.
void expect_installed(const full_run &r);

// What a case is given: the PC, the run's options and keys, what is done to its disks before
// the run, and how the next run is answered.
struct full_given {
    machine pc;
    std::vector<std::string> options = {};
    // GAMES stands for every game disk given in turn, REST for all but the first, LAST for the
    // last alone.
    const char *keys;
    // The disk fills at the first write of this file (a DOS path) and stays full: the access
    // is found in the trace of a run that goes through on a PC of its own.
    const char *fills_at = nullptr;
    // A file made read-only for the run (relative to the PC's folder), or null.
    const char *read_only = nullptr;
    const char *removed = nullptr; // a folder of the PC taken away before the run
    next_run next = next_run::first_screen;
    bool kzp_only = false; // a prompt that KZP35 has not: the case is skipped there
};

// What a case expects: the run's waits, what it leaves, and what the next run shows.
struct full_expected {
    // A text each wait shows, in order; "A && B" shows both. With none, the waits are not
    // checked one by one.
    std::vector<const char *> waits = {};
    int disk_full = 0; // the "Disk Full." alerts that the fill shows
    int refused = 0;   // the copy errors of a file refused for another cause: "Access denied.",
                       // "Path not found."
    const char *last_wait = nullptr; // a text the run's last wait shows
    expectation left;                // what the run must leave
    std::vector<int> left_new = {};  // expect_set1_kept: groups whose disk keeps set 2's files
    // expect_set1_kept, expect_switch_left: the files missing from the game disks (a file
    // written in place whose write was cut and that was not put back)
    std::vector<std::string> lost = {};
    const char *next_first;                       // what the first wait of the next run shows
    floppy_end next_left = floppy_end::set1_kept; // after a whole next run
};

struct full_case {
    const char *name;
    full_given given;
    full_expected expects;
};

void PrintTo(const full_case &c, std::ostream *os) {
    *os << c.name;
}

const full_case full_cases[] = {
    // Set 2's S-files larger than set 1's and Game Disk #3 nearly full: the install knows it
    // before it writes there, puts group 1 back and says so.
    {"FloppyInstallGameDiskFills",
     {.pc = machine::floppy,
      .options = {"--free", "A:3=1900"},
      .keys = "Enter insert:A:2 Enter insert:A:3 Enter Enter insert:A:2 Enter Enter"},
     {.waits = {start_install, "Please insert", "Please insert", no_room, "Please insert", undone},
      .left = expect_unchanged,
      .next_first = start_install}},
    // The same disk with room for nothing but the update files it gains: set 2's S-files as
    // large as set 1's are written in place, each in the clusters its old one gives back, and
    // the install goes through (before, every file stepped aside and needed room of its own).
    {"FloppyInstallGameDiskWithRoomForTheUpdateFile",
     {.pc = machine::floppy_10k,
      .options = {"--free", "A:3=2K"},
      .keys = "Enter GAMES insert:A:1 Enter Enter"},
     {.last_wait = "Use your game disks as you normally",
      .left = expect_installed,
      .next_first = start_switch}},
    // The installation disk cannot take set 1: the game disks get set 1 back, a disk that
    // is tight too included, since what set 2 put there goes first.
    {"FloppyInstallInstallationDiskFull",
     {.pc = machine::floppy,
      .options = {"--free", "A:1=100", "--free", "A:3=4K"},
      .keys = "Enter GAMES insert:A:1 Enter Enter GAMES Enter"},
     {.left = expect_unchanged, .next_first = start_install}},
    // The disk taken out during a write and Esc at "Drive not ready": the undo knows from its
    // own writes that S1.SSS was replaced, and puts it back.
    {"FloppyInstallDriveEmptiedDuringAWrite",
     {.pc = machine::floppy,
      .options = {"--fault", "2:write:A:\\S1.SSS"},
      .keys =
          "Enter insert:A:2 Enter insert:A:3 Enter eject:A Esc insert:A:2 Enter insert:A:3 Enter "
          "Enter"},
     {.left = expect_unchanged, .next_first = start_install}},
    // Given up on a write fault, then a fault at the delete of the half-written file that is
    // retried: no "Disk Full." after the dialogs the user has answered.
    {"FloppyInstallGiveUpThenRetryAtTheDelete",
     {.pc = machine::floppy,
      .options = {"--fault", "write-fault:write:A:\\S1.SSS", "--fault",
                  "write-fault:delete:A:\\S1.SSS"},
      .keys = "Enter insert:A:2 Enter insert:A:3 Enter Esc Enter insert:A:2 Enter Enter"},
     {.waits = {start_install, "Please insert", "Please insert", "Write error", "Write error",
                "Please insert", undone},
      .left = expect_unchanged,
      .next_first = start_install}},
    // A disk error given up on as the game disk's new TOP.DAT takes its name, and again as the
    // undo puts the old one back: it is back whole under its name, and the alert says so.
    {"FloppyInstallGivesUpAsTheGameDisksMarkTakesItsName",
     {.pc = machine::floppy,
      .options = {"--fault", "12:rename:A:\\TOP.$$$:always"},
      .keys = "Enter insert:A:2 Enter Esc Esc Enter"},
     {.waits = {start_install, "Please insert", "General failure 12", "General failure 12", undone},
      .left = expect_unchanged,
      .next_first = start_install}},
    // A write error that stays on the game disk's TOP.DAT: the old one stays whole.
    {"FloppySwitchWriteErrorOnTheMarks",
     {.pc = machine::floppy_installed,
      .options = {"--fault", "12:write:A:\\TOP.$$$:always"},
      .keys = "Enter insert:A:2 Enter insert:A:1 Enter Enter insert:A:2 Enter Esc Enter"},
     {.waits = {start_switch, "Please insert", "Please insert", to_set1, "Please insert",
                "General failure 12", switch_undone},
      .left = expect_scores_kept,
      .next_first = start_switch}},
    // A disk error given up on as the game disk's TOP.DAT takes its name, and again as the undo
    // puts it back: the old one is back under its name, whole.
    {"FloppySwitchGivesUpAsTheMarkTakesItsName",
     {.pc = machine::floppy_installed,
      .options = {"--fault", "12:rename:A:\\TOP.$$$:always"},
      .keys = "Enter insert:A:2 Enter insert:A:1 Enter Enter insert:A:2 Enter Esc Esc Enter"},
     {.waits = {start_switch, "Please insert", "Please insert", to_set1, "Please insert",
                "General failure 12", "General failure 12", switch_undone},
      .left = expect_scores_kept,
      .next_first = start_switch}},
    // The played TOP.DAT has grown and C: is almost full: the switch stops before it keeps it.
    {"HardSwitchAlmostFull",
     {.pc = machine::hard_set1, .options = {"--free", "C:1=100"}, .keys = "Enter Enter"},
     {.waits = {to_set2, no_room}, .left = expect_unchanged, .next_first = to_set2}},
    // A write error that stays on the game's TOP.DAT: it stays whole, and so does the set.
    {"HardSwitchWriteErrorOnTheMarks",
     {.pc = machine::hard_set2,
      .options = {"--fault", "12:write:C:\\BELKORA\\Q37\\TOP.$$$:always"},
      .keys = "Enter Esc Enter"},
     {.waits = {to_set1, "General failure 12", hard_switch_undone},
      .left = expect_scores_kept,
      .next_first = to_set1}},
    // A disk error given up on as the game's new TOP.DAT takes its name, again as the undo puts
    // the old one back: the bytes in memory go under the name itself, and the old mark is back.
    {"HardSwitchGivesUpAsTheGamesMarkTakesItsName",
     {.pc = machine::hard_set1,
      .options = {"--fault", "12:rename:C:\\BELKORA\\Q37\\TOP.$$$:always"},
      .keys = "Enter Esc Esc Enter"},
     {.waits = {to_set2, "General failure 12", "General failure 12", hard_switch_undone},
      .left = expect_scores_kept,
      .next_first = to_set2}},
    // A failure once the game directory is being written: set 1 goes back there and SS1 is
    // taken back, so that the next run installs again, update files and all.
    {"HardInstallWriteErrorOnTheMarks",
     {.pc = machine::hard,
      .options = {"--fault", "12:write:C:\\BELKORA\\Q37\\TOP.$$$:always"},
      .keys = "Enter Esc Enter"},
     {.waits = {start_install, "General failure 12", hard_install_undone},
      .left = expect_taken_back,
      .next_first = start_install}},
    {"HardInstallFromTheHardDiskWriteErrorOnTheMarks",
     {.pc = machine::hard_from_source,
      .options = {"--fault", "12:write:C:\\BELKORA\\Q37\\TOP.$$$:always"},
      .keys = "Enter Esc Enter"},
     {.waits = {start_install, "General failure 12", hard_install_undone},
      .left = expect_taken_back,
      .next_first = start_install}},
    {"HardInstallWriteErrorInTheGameDirectory",
     {.pc = machine::hard,
      .options = {"--fault", "12:write:C:\\BELKORA\\Q37\\S1.SSS:1"},
      .keys = "Enter Esc Enter"},
     {.waits = {start_install, "General failure 12", hard_install_undone},
      .left = expect_taken_back,
      .next_first = start_install}},
    // Set 2 is all in the game directory and an update file fails: a switch would never bring
    // the update files, so set 1 goes back and the update files written go too.
    {"HardInstallWriteErrorOnTheLastUpdateFile",
     {.pc = machine::hard,
      .options = {"--fault", "12:write:C:\\BELKORA\\Q37\\KZP.EXE:always"},
      .keys = "Enter Esc Enter"},
     {.waits = {start_install, "General failure 12", hard_install_undone},
      .left = expect_taken_back,
      .next_first = start_install}},
    {"HardInstallFromTheHardDiskWriteErrorOnTheLastUpdateFile",
     {.pc = machine::hard_from_source,
      .options = {"--fault", "12:write:C:\\BELKORA\\Q37\\KZP.EXE:always"},
      .keys = "Enter Esc Enter"},
     {.waits = {start_install, "General failure 12", hard_install_undone},
      .left = expect_taken_back,
      .next_first = start_install}},
    // A disk error given up on as the kept set's mark takes its name: what was kept is taken
    // back, the mark's temporary copy too, so that no later run takes a part for a kept set.
    {"FloppyInstallGivesUpAsTheMarkTakesItsName",
     {.pc = machine::floppy,
      .options = {"--fault", "12:rename:A:\\SS1\\TOP.$$$"},
      .keys = "Enter GAMES insert:A:1 Enter Esc GAMES Enter"},
     {.left = expect_unchanged, .next_first = start_install}},
    {"HardInstallGivesUpAsTheMarkTakesItsName",
     {.pc = machine::hard,
      .options = {"--fault", "12:rename:C:\\BELKORA\\Q37\\SS1\\TOP.$$$"},
      .keys = "Enter Esc Enter"},
     {.waits = {start_install, "General failure 12", hard_install_stopped},
      .left = expect_taken_back,
      .next_first = start_install}},
    // The disk fills from outside during the write of a file written in place and stays full:
    // its create gave the old file's room back, and the filling took it, so the put-back cannot
    // be made, and the game would lack the file cut. The PC rolls the run back instead: every
    // file is as before the run, and the next run asks what it asked.
    {"HardSwitchFillsDuringAWrite",
     {.pc = machine::hard_set1, .keys = "Enter Esc Enter", .fills_at = "C:\\BELKORA\\Q37\\S4.SSS"},
     {.waits = {to_set2, "Disk Full.", hard_switch_rolled_back},
      .disk_full = 1,
      .left = expect_unchanged,
      .next_first = to_set2}},
    {"HardInstallFillsDuringAWrite",
     {.pc = machine::hard, .keys = "Enter Esc Enter", .fills_at = "C:\\BELKORA\\Q37\\S4.SSS"},
     {.waits = {start_install, "Disk Full.", hard_install_rolled_back},
      .disk_full = 1,
      .left = expect_unchanged,
      .next_first = start_install}},
    // Set 2's files written onto Game Disk #3 before the fill are larger than set 1's: deleted,
    // they give back the room set 1 needs, and the put-back goes through.
    {"FloppyInstallFillsDuringAWrite",
     {.pc = machine::floppy,
      .keys = "Enter insert:A:2 Enter insert:A:3 Enter Esc insert:A:2 Enter Enter",
      .fills_at = "A:\\S4.SSS"},
     {.waits = {start_install, "Please insert", "Please insert", "Disk Full.", "Please insert",
                undone},
      .disk_full = 1,
      .left = expect_unchanged,
      .next_first = start_install}},
    // On the game disks the disk that cannot take its files back is left at its room alert,
    // whose Escape says that every disk goes back as it was: the PC rolls the run back, the top
    // scores kept on the installation disk with it.
    {"FloppySwitchFillsDuringAWrite",
     {.pc = machine::floppy_installed,
      .keys = "Enter insert:A:2 Enter insert:A:1 Enter Enter insert:A:2 Enter insert:A:3 Enter Esc "
              "insert:A:1 Enter insert:A:2 Enter insert:A:3 Enter Esc Enter",
      .fills_at = "A:\\S4.SSS"},
     {.waits = {start_switch, "Please insert", "Please insert", to_set1, "Please insert",
                "Please insert", "Disk Full.", put_back_install_disk, "Please insert",
                "Please insert", no_room_to_put_back, switch_rolled_back},
      .disk_full = 1,
      .left = expect_unchanged,
      .next_first = start_switch}},
    // The same with set 2's files smaller than those it replaces: what the deletes would give
    // back cannot take set 1 again, so nothing is deleted, and the PC rolls the run back.
    {"HardSwitchFillsAndCannotPutBack",
     {.pc = machine::hard_set1_large,
      .keys = "Enter Esc Enter",
      .fills_at = "C:\\BELKORA\\Q37\\S4.SSS"},
     {.waits = {to_set2, "Disk Full.", hard_switch_rolled_back},
      .disk_full = 1,
      .left = expect_unchanged,
      .next_first = to_set2}},
    // The same on a game disk: its room alert's Escape puts every disk back as it was, and the
    // PC rolls the run back at once, without asking for the other disks.
    {"FloppyInstallFillsAndCannotPutBack",
     {.pc = machine::floppy_large,
      .keys = "Enter insert:A:2 Enter insert:A:3 Enter Esc Esc Enter",
      .fills_at = "A:\\S4.SSS"},
     {.waits = {start_install, "Please insert", "Please insert", "Disk Full.", no_room_to_put_back,
                install_rolled_back},
      .disk_full = 1,
      .left = expect_unchanged,
      .next_first = start_install}},
    // A disk error given up on at a close, which the pass lets pass, and then the game's old
    // TOP.DAT, read-only, cannot give way to the new one: the delete's own failure is shown
    // (access denied), whatever was given up on before it.
    {"HardSwitchGiveUpThenTheOldMarkCannotGo",
     {.pc = machine::hard_set1,
      .options = {"--fault", "12:close:C:\\BELKORA\\Q37\\TOP.$$$"},
      .keys = "Enter Esc Esc Enter",
      .read_only = "c/BELKORA/Q37/TOP.DAT"},
     {.waits = {to_set2, "General failure 12", "Access denied.", hard_switch_undone},
      .refused = 1,
      .left = expect_scores_kept,
      .next_first = to_set2}},
    // Update files that were there before the install are put back as they were, whether the
    // last of them fails to be written or the disk fills as it is written.
    {"HardInstallWriteErrorOverOldUpdateFiles",
     {.pc = machine::hard_old_updates,
      .options = {"--fault", "12:write:C:\\BELKORA\\Q37\\KZP.EXE:always"},
      .keys = "Enter Esc Enter"},
     {.waits = {start_install, "General failure 12", hard_install_undone},
      .left = expect_taken_back,
      .next_first = start_install}},
    {"HardInstallFillsOverOldUpdateFiles",
     {.pc = machine::hard_old_updates,
      .keys = "Enter Esc Enter",
      .fills_at = "C:\\BELKORA\\Q37\\KZP.EXE"},
     {.waits = {start_install, "Disk Full.", hard_install_undone},
      .disk_full = 1,
      .left = expect_taken_back,
      .next_first = start_install}},
    // No room on C: for the install: nothing is written.
    {"HardInstallNoRoom",
     {.pc = machine::hard, .options = {"--free", "C:1=1K"}, .keys = "Enter Enter"},
     {.waits = {start_install, no_room}, .left = expect_unchanged, .next_first = start_install}},
    // A failed write onto the second game disk of the floppy switch, and the user who no
    // longer has the installation disk leaves the game disks as they are: the last alert
    // says so, and the next switch puts one set on every disk.
    {"FloppySwitchInstallationDiskLeftAtThePutBack",
     {.pc = machine::floppy_installed,
      .options = {"--fault", "12:write:A:\\S2.SSS"},
      .keys =
          "Enter insert:A:2 Enter insert:A:1 Enter Enter insert:A:2 Enter insert:A:3 Enter Esc Esc "
          "Enter"},
     {.waits = {start_switch, "Please insert", "Please insert", to_set1, "Please insert",
                "Please insert", "General failure 12", put_back_install_disk,
                "still hold files of the other scenario. && Both scenarios are kept on the "
                "installation"},
      .left = expect_switch_left,
      .lost = {"S2.SSS"},
      .next_first = start_switch}},
    // The same with the installation disk given: the set in use goes back, and the last alert
    // says that the disks hold what they held.
    {"FloppySwitchPutBackFromTheInstallationDisk",
     {.pc = machine::floppy_installed,
      .options = {"--fault", "12:write:A:\\S2.SSS"},
      .keys = "Enter insert:A:2 Enter insert:A:1 Enter Enter insert:A:2 Enter insert:A:3 Enter Esc "
              "insert:A:1 Enter insert:A:2 Enter insert:A:3 Enter Enter"},
     {.waits = {start_switch, "Please insert", "Please insert", to_set1, "Please insert",
                "Please insert", "General failure 12", put_back_install_disk, "Please insert",
                "Please insert", switch_undone},
      .left = expect_scores_kept,
      .next_first = start_switch}},
    // The second game disk left as it is at its put-back prompt: it is named in the last alert.
    {"FloppySwitchGameDiskLeftAtThePutBack",
     {.pc = machine::floppy_installed,
      .options = {"--fault", "12:write:A:\\S2.SSS"},
      .keys = "Enter insert:A:2 Enter insert:A:1 Enter Enter insert:A:2 Enter insert:A:3 Enter Esc "
              "insert:A:1 Enter insert:A:2 Enter Esc Enter"},
     {.waits = {start_switch, "Please insert", "Please insert", to_set1, "Please insert",
                "Please insert", "General failure 12", put_back_install_disk, "Please insert",
                "Please insert",
                "still holds files of the other scenario. && Both scenarios are kept on the "
                "installation"},
      .left = expect_switch_left,
      .lost = {"S2.SSS"},
      .next_first = start_switch}},
    // No room on the second game disk, where set 1's files are larger than set 2's: its
    // alert's choice says what follows, the put-back of the first one, of set 2, the set in
    // use.
    {"FloppySwitchSecondGameDiskFull",
     {.pc = machine::floppy_installed_large,
      .options = {"--free", "A:3=0"},
      .keys =
          "Enter insert:A:2 Enter insert:A:1 Enter Enter insert:A:2 Enter insert:A:3 Enter Enter "
          "insert:A:2 Enter Enter"},
     {.waits = {start_switch, "Please insert", "Please insert", to_set1, "Please insert",
                "Please insert", "There is not enough room on && ◄─┘Put back scenario #2 files",
                "Please insert", switch_undone},
      .left = expect_scores_kept,
      .next_first = start_switch}},
    // A blank disk given for the second game disk once the first holds set 2: Escape leaves
    // the install, and set 1 goes back.
    {"FloppyInstallBlankGameDiskLeftWithEscape",
     {.pc = machine::floppy_blank,
      .keys = "Enter insert:A:2 Enter insert:A:3 Enter Esc insert:A:2 Enter Enter"},
     {.waits = {start_install, "Please insert", "Please insert && Esc-Cancel the install!",
                "Please insert", "Please insert", cancelled},
      .left = expect_unchanged,
      .next_first = start_install}},
    // Escape at the floppy switch's second game-disk prompt once the first disk holds set 1:
    // the switch ends there, on an alert that names the disk written, both sets stay whole on
    // the installation disk, and the next switch puts one set on every disk.
    {"FloppySwitchSecondGameDiskLeftWithEscape",
     {.pc = machine::floppy_installed,
      .keys = "Enter insert:A:2 Enter insert:A:1 Enter Enter insert:A:2 Enter Esc Enter"},
     {.waits = {start_switch, "Please insert", "Please insert", to_set1, "Please insert",
                "Please insert && Esc-Cancel the install!",
                "The mission scenarios were not all switched. && still holds files of the other "
                "scenario. && Both scenarios are kept on the installation"},
      .left = expect_switch_left,
      .next_first = start_switch}},
    // The same at the third, which KZP35 has not (its Game Disk #2 holds groups 2 and 3).
    {"FloppySwitchThirdGameDiskLeftWithEscape",
     {.pc = machine::floppy_installed,
      .keys = "Enter insert:A:2 Enter insert:A:1 Enter Enter insert:A:2 Enter insert:A:3 Enter Esc "
              "Enter",
      .kzp_only = true},
     {.waits = {start_switch, "Please insert", "Please insert", to_set1, "Please insert",
                "Please insert", "Please insert && Esc-Cancel the install!",
                "The mission scenarios were not all switched. && Game Disks #2 and #3 still hold "
                "files of the other scenario. && Both scenarios are kept on the installation"},
      .left = expect_switch_left,
      .next_first = start_switch}},
    // The same, and the user leaves every disk at first: set 1 is only in memory until the
    // first game disk takes it back, so that is asked for until it is given.
    {"FloppyInstallBlankGameDiskEveryDiskLeft",
     {.pc = machine::floppy_blank,
      .keys = "Enter insert:A:2 Enter insert:A:3 Esc Esc Esc Enter insert:A:2 Enter Enter"},
     {.waits = {start_install, "Please insert", "Please insert", "Please insert", "Please insert",
                "could not all be kept", "Please insert", undone},
      .left = expect_unchanged,
      .next_first = start_install}},
    // Cancelled at the installation disk's prompt, with every game disk written over: set 1
    // goes back onto each, nothing is kept, and the next run installs.
    {"FloppyInstallCancelledAtTheInstallationDisk",
     {.pc = machine::floppy,
      .keys = "Enter GAMES insert:A:1 Esc GAMES Enter",
      .next = next_run::install},
     {.last_wait = "The new mission scenario files were not installed.",
      .left = expect_unchanged,
      .next_first = start_install,
      .next_left = floppy_end::installed}},
    // No \SS1 on the installation disk: the last write does not make it, fails with the
    // transfer error alert, and set 1 goes back.
    {"FloppyInstallWithoutTheSetDirectory",
     {.pc = machine::floppy,
      .keys = "Enter GAMES insert:A:1 Enter Esc GAMES Enter",
      .removed = "install/SS1"},
     {.refused = 1, .last_wait = undone, .left = expect_unchanged, .next_first = start_install}},
    // The same, and the first game disk left as it is: set 1 must be kept, so \SS1 is made for
    // it; the next run switches to set 1, which is in use on the other disks.
    {"FloppyInstallWithoutTheSetDirectoryADiskLeft",
     {.pc = machine::floppy,
      .keys = "Enter GAMES insert:A:1 Enter Esc Esc REST insert:A:1 Enter Enter",
      .removed = "install/SS1",
      .next = next_run::switch_sets},
     {.refused = 1,
      .last_wait = "still holds new scenario files.",
      .left = expect_set1_kept,
      .left_new = {1},
      .next_first = start_switch,
      .next_left = floppy_end::set1_kept}},
};

bool is_floppy(machine m) {
    return m == machine::floppy || m == machine::floppy_blank || m == machine::floppy_installed ||
           m == machine::floppy_installed_large || m == machine::floppy_large ||
           m == machine::floppy_10k;
}

// Whether the dump shows each part of a wait's text ("A && B").
bool shows(const test::dump &d, std::string text) {
    const std::string and_ = " && ";
    for (std::size_t at = text.find(and_); at != std::string::npos; at = text.find(and_)) {
        if (!d.contains(text.substr(0, at))) return false;
        text.erase(0, at + and_.size());
    }
    return d.contains(text);
}

// The folders of one PC and how to run it.
struct test_pc {
    test::floppy_pc floppy;
    test::hard_pc hard;
    bool kzp35 = false;
    machine kind = machine::floppy;
};

test_pc make_pc(const std::string &root, machine m, bool kzp35) {
    test_pc pc;
    pc.kzp35 = kzp35;
    pc.kind = m;
    if (m == machine::floppy || m == machine::floppy_blank || m == machine::floppy_large ||
        m == machine::floppy_10k)
        pc.floppy = test::make_floppy_pc(root, kzp35);
    if (m == machine::floppy_10k)
        for (const char *name :
             {"S0.SSS", "S1.SSS", "S2.SSS", "S3.SSS", "S4.SSS", "S5.SSS", "S6.SSS"}) {
            test::write_file(test::disk_of_group(pc.floppy, 2) + "/" + name,
                             std::string(10240, name[1]));
            test::write_file(pc.floppy.install + "/SS2/" + name, std::string(10240, 'n'));
        }
    if (m == machine::floppy_large)
        for (const char *name : {"S1.SSS", "S2.SSS", "S3.SSS", "S4.SSS", "S5.SSS", "S6.SSS"})
            test::write_file(test::disk_of_group(pc.floppy, 2) + "/" + name,
                             std::string(9000, name[1]));
    if (m == machine::floppy_blank)
        for (const auto &[name, bytes] : test::snapshot(pc.floppy.games.at(1)))
            std::remove((pc.floppy.games[1] + "/" + name).c_str());
    if (m == machine::floppy_installed || m == machine::floppy_installed_large) {
        pc.floppy = test::make_installed_floppy_pc(root, kzp35);
        test::play(pc.floppy, 2, " won");
    }
    if (m == machine::floppy_installed_large)
        for (const char *name : {"S1.SSS", "S2.SSS", "S3.SSS", "S4.SSS", "S5.SSS", "S6.SSS"})
            test::write_file(pc.floppy.install + "/SS1/" + name, std::string(9000, name[1]));
    if (m == machine::floppy) {
        // Set 2's scenario files of group 2 larger than set 1's, S3.SSS the largest.
        test::write_file(pc.floppy.install + "/SS2/S2.SSS", std::string(1500, 'b'));
        test::write_file(pc.floppy.install + "/SS2/S3.SSS", std::string(2000, 'c'));
    }
    if (is_floppy(m)) return pc;
    pc.hard = test::make_hard_pc(root, kzp35);
    if (m == machine::hard_old_updates)
        for (const std::string &u : test::update_names())
            test::write_file(pc.hard.game + "/" + u, "an older " + u + std::string(3000, 'o'));
    if (m == machine::hard_set1 || m == machine::hard_set2 || m == machine::hard_set1_large) {
        const int set = m == machine::hard_set2 ? 2 : 1;
        test::write_set(pc.hard.game + "/SS1", 1, test::set_names());
        test::write_set(pc.hard.game + "/SS2", 2, test::set_names());
        test::write_set(pc.hard.game, set, test::set_names());
        for (const std::string &u : test::update_names())
            test::write_file(pc.hard.game + "/" + u,
                             test::read_file(pc.hard.install + "/UPDATE/" + u));
        test::write_file(pc.hard.game + "/TOP.DAT",
                         set == 1 ? std::string(300, 's') : test::set_file(2, "TOP.DAT", "-won"));
    }
    if (m == machine::hard_set1_large) {
        for (const char *name : {"S1.SSS", "S2.SSS", "S3.SSS", "S4.SSS", "S5.SSS", "S6.SSS"}) {
            const std::string large(9000, name[1]);
            test::write_file(pc.hard.game + "/" + name, large);
            test::write_file(pc.hard.game + "/SS1/" + name, large);
        }
    }
    return pc;
}

void replace_all(std::string &keys, const std::string &token, const std::string &by) {
    for (std::size_t at = keys.find(token); at != std::string::npos; at = keys.find(token))
        keys.replace(at, token.size(), by);
}

test::run_result run_pc(const test_pc &pc, const std::vector<std::string> &more, std::string keys) {
    if (is_floppy(pc.kind)) {
        const int last = static_cast<int>(pc.floppy.games.size()) - 1;
        std::string rest;
        for (int i = 1; i <= last; ++i) rest += (i == 1 ? "" : " ") + test::give_game(i);
        replace_all(keys, "GAMES", test::give_game(0) + " " + rest);
        replace_all(keys, "REST", rest);
        replace_all(keys, "LAST", test::give_game(last));
        return test::run_floppy(pc.floppy, keys, more).result;
    }
    const start_from start =
        pc.kind == machine::hard_from_source ? start_from::hard : start_from::floppy;
    return test::run_on(pc.hard, {pc.kzp35, start}, keys, more);
}

// The game disks after a floppy switch left part done, path by path: each file the one it had
// or the one the switch put on (set 1, from \\SS1: these machines hold set 2). With whole, all
// of them one or all of them the other: one set on every disk.
void expect_game_disks(const std::map<std::string, std::string> &want,
                       const std::map<std::string, std::string> &after, bool whole,
                       const std::vector<std::string> &lost = {}) {
    int had_count = 0;
    int put_on_count = 0;
    for (const auto &[path, bytes] : after) {
        if (path.starts_with("install/")) continue;
        const auto put_on = want.find("install/SS1/" + path.substr(path.find('/') + 1));
        const bool is_put_on = put_on != want.end() && put_on->second == bytes;
        const auto had = want.find(path);
        const bool is_had = had != want.end() && had->second == bytes;
        EXPECT_TRUE(is_put_on || is_had) << path;
        // Files outside the sets (W0.WLD, the update files) are the ones they had either way.
        if (put_on == want.end()) continue;
        had_count += is_had && !is_put_on ? 1 : 0;
        put_on_count += is_put_on && !is_had ? 1 : 0;
    }
    if (whole) {
        EXPECT_TRUE(had_count == 0 || put_on_count == 0) << had_count << " " << put_on_count;
    }
    for (const auto &[path, bytes] : want) {
        if (path.starts_with("install/")) {
            EXPECT_TRUE(after.contains(path) && after.at(path) == bytes) << path;
        } else if (whole) {
            EXPECT_TRUE(after.contains(path)) << path;
        } else if (!after.contains(path)) {
            const std::string name = path.substr(path.find('/') + 1);
            EXPECT_NE(std::find(lost.begin(), lost.end(), name), lost.end()) << path;
        }
    }
}

// The disk access of the first write of path in a run of the operation that goes through, on a
// PC of its own.
std::string first_write(machine m, bool kzp35, const std::string &path) {
    test::temp_dir dir;
    const test_pc pc = make_pc(dir.path(), m, kzp35);
    std::string trace;
    if (is_floppy(m)) {
        const bool installed =
            m == machine::floppy_installed || m == machine::floppy_installed_large;
        trace = test::run_floppy(pc.floppy, installed ? test::switch_keys(pc.floppy)
                                                      : test::install_keys(pc.floppy))
                    .trace;
    } else {
        run_pc(pc, {"--trace", dir / "trace.txt"}, "Enter Enter");
        trace = test::read_file(dir / "trace.txt");
    }
    const std::string wanted = " write " + path + "\n";
    const std::size_t at = trace.find(wanted);
    if (at == std::string::npos) return "";
    const std::size_t start = trace.rfind('\n', at);
    return trace.substr(start == std::string::npos ? 0 : start + 1,
                        at - (start == std::string::npos ? 0 : start + 1));
}

// The folder of the game disk of group g (from 1), relative to the PC's folder.
std::string group_disk(const test_pc &pc, const std::string &root, int g) {
    return test::disk_of_group(pc.floppy, g).substr(root.size() + 1);
}

// A case run on a PC of its own: the PC, its files before and after the run, what it showed.
struct full_run {
    const full_case &c;
    std::string root; // the PC's folder
    test_pc pc;
    std::map<std::string, std::string> before = {}; // the PC's files before the run
    std::map<std::string, std::string> after = {};  // and after it
    test::run_result result = {};
};

// What a floppy PC must hold from what it held before the run: set 1 of the game disks kept in
// \SS1, the disks as before but for the groups that keep set 2's files and the files lost; or,
// installed, set 2 and the update files on the disks too.
std::map<std::string, std::string> floppy_left(const full_run &r, floppy_end end,
                                               const std::vector<int> &left_new,
                                               const std::vector<std::string> &lost) {
    const bool installed = end == floppy_end::installed;
    std::map<std::string, std::string> want = r.before;
    for (int g = 1; g <= 3; ++g) {
        const std::string disk = group_disk(r.pc, r.root, g);
        const bool new_files =
            installed || std::find(left_new.begin(), left_new.end(), g) != left_new.end();
        for (const std::string &name : test::group_names(g)) {
            want["install/SS1/" + name] = r.before.at(disk + "/" + name);
            if (new_files) want[disk + "/" + name] = r.before.at("install/SS2/" + name);
            if (!installed && std::find(lost.begin(), lost.end(), name) != lost.end())
                want.erase(disk + "/" + name);
        }
    }
    want["install/SS1/"] = "";
    if (installed)
        for (int g = 2; g <= 3; ++g) {
            const std::string update = test::update_names()[static_cast<std::size_t>(g - 2)];
            want[group_disk(r.pc, r.root, g) + "/" + update] =
                r.before.at("install/UPDATE/" + update);
        }
    return want;
}

// The run ended well, with the waits the case expects: the "Disk Full." alerts, the text of
// the last wait, and each wait's text in order.
void expect_waits(const full_run &r) {
    const full_expected &x = r.c.expects;
    EXPECT_EQ(r.result.status, 0) << r.result.err << r.result.last().text();
    const auto waits = r.result.waits();
    int disk_full = 0;
    int refused = 0;
    for (const test::dump *w : waits) {
        disk_full += w->contains("Disk Full.") ? 1 : 0;
        refused += w->contains("Access denied.") || w->contains("Path not found.") ? 1 : 0;
    }
    EXPECT_EQ(disk_full, x.disk_full) << r.result.last().text();
    EXPECT_EQ(refused, x.refused) << r.result.last().text();
    if (x.last_wait != nullptr) {
        ASSERT_FALSE(waits.empty());
        EXPECT_TRUE(waits.back()->contains(x.last_wait)) << waits.back()->text();
    }
    if (!x.waits.empty()) {
        ASSERT_EQ(waits.size(), x.waits.size()) << r.result.last().text();
        for (std::size_t i = 0; i < waits.size(); ++i)
            EXPECT_TRUE(shows(*waits[i], x.waits[i])) << "wait " << i << ":\n" << waits[i]->text();
    }
}

// The next run, stopped at its first question or answered through: what it asks first, and
// what a whole run leaves.
void expect_next_run(const full_run &r) {
    std::string next_keys = "Esc";
    if (r.c.given.next == next_run::install) next_keys = test::install_keys(r.pc.floppy);
    if (r.c.given.next == next_run::switch_sets) next_keys = test::switch_keys(r.pc.floppy);
    const test::run_result next = run_pc(r.pc, {}, next_keys);
    ASSERT_FALSE(next.waits().empty()) << next.last().text();
    EXPECT_TRUE(next.waits()[0]->contains(r.c.expects.next_first)) << next.waits()[0]->text();
    if (r.c.given.next == next_run::first_screen) return;
    EXPECT_TRUE(next.waits().back()->contains("Use your game disks as you normally"))
        << next.waits().back()->text();
    EXPECT_EQ(
        test::tree_changes(floppy_left(r, r.c.expects.next_left, {}, {}), test::snapshot(r.root)),
        "");
}

// The files before the run, with the set in use's own directory holding the game's TOP.DAT.
std::map<std::string, std::string> with_scores_kept(const full_run &r,
                                                    std::map<std::string, std::string> want) {
    const bool floppy = is_floppy(r.c.given.pc);
    const std::string game_top = floppy ? "game2/TOP.DAT" : "c/BELKORA/Q37/TOP.DAT";
    const std::string kept =
        floppy ? "install/SS2/TOP.DAT"
               : (r.c.given.pc == machine::hard_set2 ? "c/BELKORA/Q37/SS2/TOP.DAT"
                                                     : "c/BELKORA/Q37/SS1/TOP.DAT");
    const std::string game_disk = r.pc.kzp35 ? "game1/TOP.DAT" : game_top;
    want[kept] = r.before.at(floppy ? game_disk : game_top);
    return want;
}

void expect_unchanged(const full_run &r) {
    expect_waits(r);
    EXPECT_EQ(test::tree_changes(r.before, r.after), "");
    expect_next_run(r);
}

void expect_scores_kept(const full_run &r) {
    expect_waits(r);
    EXPECT_EQ(test::tree_changes(with_scores_kept(r, r.before), r.after), "");
    expect_next_run(r);
}

void expect_taken_back(const full_run &r) {
    expect_waits(r);
    EXPECT_EQ(test::check_set(r.pc.hard.game, 1, test::set_names()), "");
    EXPECT_EQ(test::check_names(r.pc.hard.game + "/SS1", {}), "");
    // SS2 may keep what was written of set 2; nothing else is left of the run.
    std::map<std::string, std::string> want = r.before;
    for (const auto &[path, bytes] : r.after)
        if (path.starts_with("c/BELKORA/Q37/SS")) want[path] = bytes;
    EXPECT_EQ(test::tree_changes(want, r.after), "");
    expect_next_run(r);
}

void expect_switch_left(const full_run &r) {
    expect_waits(r);
    const std::map<std::string, std::string> want = with_scores_kept(r, r.before);
    expect_game_disks(want, r.after, false, r.c.expects.lost);
    expect_next_run(r);
    // The switch after it, given every disk, puts one set whole on every game disk.
    const test::run_result mend =
        run_pc(r.pc, {}, "Enter insert:A:2 Enter insert:A:1 Enter Enter GAMES Enter");
    EXPECT_EQ(mend.status, 0) << mend.err << mend.last().text();
    ASSERT_FALSE(mend.waits().empty());
    EXPECT_TRUE(mend.waits().back()->contains(finished_switch)) << mend.waits().back()->text();
    expect_game_disks(want, test::snapshot(r.root), true);
}

void expect_set1_kept(const full_run &r) {
    expect_waits(r);
    const full_expected &x = r.c.expects;
    EXPECT_EQ(
        test::tree_changes(floppy_left(r, floppy_end::set1_kept, x.left_new, x.lost), r.after), "");
    expect_next_run(r);
}

void expect_installed(const full_run &r) {
    expect_waits(r);
    EXPECT_EQ(test::tree_changes(floppy_left(r, floppy_end::installed, {}, {}), r.after), "");
    expect_next_run(r);
}

class FullDisk : public testing::TestWithParam<std::tuple<bool, full_case>> {};

TEST_P(FullDisk, BothSetsStayWholeAndTheNextRunKnowsWhatToDo) {
    const auto &[kzp35, c] = GetParam();
    if (kzp35 && c.given.kzp_only) GTEST_SKIP() << "a prompt that KZP35 has not";
    test::temp_dir dir;
    full_run r{c, dir.path(), make_pc(dir.path(), c.given.pc, kzp35)};
    std::vector<std::string> options = c.given.options;
    if (c.given.fills_at != nullptr) {
        const std::string access = first_write(c.given.pc, kzp35, c.given.fills_at);
        ASSERT_FALSE(access.empty()) << c.given.fills_at;
        options.insert(options.end(), {"--full-at", access});
    }
    if (c.given.read_only != nullptr) test::set_mode(dir / c.given.read_only, 0444);
    if (c.given.removed != nullptr) std::filesystem::remove_all(dir / c.given.removed);
    r.before = test::snapshot(dir.path());
    r.result = run_pc(r.pc, options, c.given.keys);
    if (c.given.read_only != nullptr) test::set_mode(dir / c.given.read_only, 0644);
    r.after = test::snapshot(dir.path());
    c.expects.left(r);
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, FullDisk,
                         testing::Combine(testing::Bool(), testing::ValuesIn(full_cases)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) ? "Kzp35_" : "Kzp_") +
                                    std::get<1>(info.param).name;
                         });

// A run cut off after a mark's old copy went and before the new one took its name leaves the
// new one whole under its temporary name: the next run gives it its name before it decides.
struct cut_case {
    const char *name;
    machine pc;
    const char *mark;      // the mark, relative to the PC's folder
    const char *temporary; // where the cut-off run left it
    const char *first;     // what the next run asks first
};

void PrintTo(const cut_case &c, std::ostream *os) {
    *os << c.name;
}

const cut_case cut_cases[] = {
    {"KeptSetOnTheInstallationDisk", machine::floppy_installed, "install/SS1/TOP.DAT",
     "install/SS1/TOP.$$$", start_switch},
    {"KeptSetOnTheHardDisk", machine::hard_set2, "c/BELKORA/Q37/SS1/TOP.DAT",
     "c/BELKORA/Q37/SS1/TOP.$$$", to_set1},
    {"NameOfTheSetInTheGameDirectory", machine::hard_set2, "c/BELKORA/Q37/MNAME.DAT",
     "c/BELKORA/Q37/MNAME.$$$", to_set1},
};

class CutOffMark : public testing::TestWithParam<std::tuple<bool, cut_case>> {};

TEST_P(CutOffMark, TheNextRunGivesItItsName) {
    const auto &[kzp35, c] = GetParam();
    test::temp_dir dir;
    const test_pc pc = make_pc(dir.path(), c.pc, kzp35);
    const std::string mark = dir / c.mark;
    const std::string bytes = test::read_file(mark);
    test::write_file(dir / c.temporary, bytes);
    std::remove(mark.c_str());
    const test::run_result next = run_pc(pc, {}, "Esc");
    ASSERT_FALSE(next.waits().empty()) << next.last().text();
    EXPECT_TRUE(next.waits()[0]->contains(c.first)) << next.waits()[0]->text();
    EXPECT_EQ(test::read_file(mark), bytes);
    EXPECT_FALSE(test::exists(dir / c.temporary));
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, CutOffMark,
                         testing::Combine(testing::Bool(), testing::ValuesIn(cut_cases)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) ? "Kzp35_" : "Kzp_") +
                                    std::get<1>(info.param).name;
                         });

// ---- room that is the host's own ----

// A hard switch on a C: whose room is the host's: its S-files are 15 KB in both sets, and the
// host has 50 KB free. Written in place they fit as DOS counts it, but the host writes each
// file beside the old one until its close, and where the journal keeps the old files on the
// same file system (beside C:, whose parent shares it) none of their room comes back before
// the run ends: the check counts every file whole and refuses, with nothing written. Where C:
// is its own mount point, the journal keeps its copies elsewhere, each old file's room comes
// back at its replacement's close, and the switch goes through.
struct host_room_case {
    const char *name;
    bool own_mount; // C: is a mount point of its own, else its parent is one
    bool fits;
};

void PrintTo(const host_room_case &c, std::ostream *os) {
    *os << c.name;
}

const host_room_case host_room_cases[] = {
    {"JournalOnTheSameFileSystem", false, false},
    {"JournalOnAnotherFileSystem", true, true},
};

class HostRoom : public testing::TestWithParam<std::tuple<bool, host_room_case>> {};

TEST_P(HostRoom, TheCheckCountsWhatTheHostNeeds) {
    const auto &[kzp35, c] = GetParam();
    test::temp_dir dir;
    const std::string root = dir / "pc";
    test::make_dir(root);
    std::unique_ptr<test::own_mount> mounted;
    if (!c.own_mount) {
        mounted = std::make_unique<test::own_mount>(root, test::mount_kind::tmpfs, 1 << 20);
        if (!mounted->ok()) GTEST_SKIP() << mounted->error();
    }
    const test_pc pc = make_pc(root, machine::hard_set1, kzp35);
    for (const char *name : {"S0.SSS", "S1.SSS", "S2.SSS", "S3.SSS", "S4.SSS", "S5.SSS", "S6.SSS"})
        for (const char *dir_of : {"", "/SS1", "/SS2"})
            test::write_file(pc.hard.game + dir_of + "/" + name,
                             std::string(15360, dir_of[0] != '\0' && dir_of[3] == '2' ? 'b' : 'a'));
    if (c.own_mount) {
        mounted = std::make_unique<test::own_mount>(pc.hard.c, test::mount_kind::tmpfs, 1 << 20);
        if (!mounted->ok()) GTEST_SKIP() << mounted->error();
    }
    const std::string fs = c.own_mount ? pc.hard.c : root;
    test::write_file(fs + "/reserve", std::string(50 * 1024, 'r'));
    test::fill_up(fs, "filler");
    std::remove((fs + "/reserve").c_str());
    const std::map<std::string, std::string> before = test::snapshot(root);
    const test::run_result result = run_pc(pc, {}, "Enter Enter");
    const std::map<std::string, std::string> after = test::snapshot(root);
    EXPECT_EQ(result.status, 0) << result.err;
    const auto waits = result.waits();
    ASSERT_EQ(waits.size(), 2u) << result.last().text();
    EXPECT_TRUE(waits[0]->contains(to_set2)) << waits[0]->text();
    if (c.fits) {
        EXPECT_TRUE(waits[1]->contains("Use your game disks") ||
                    waits[1]->contains("normally would"))
            << waits[1]->text();
        // Set 2 from SS2 in the game directory, set 1's top scores kept in SS1.
        const std::string game = pc.hard.game.substr(root.size() + 1) + "/";
        std::map<std::string, std::string> want = before;
        for (const std::string &name : test::set_names())
            want[game + name] = before.at(game + "SS2/" + name);
        want[game + "SS1/TOP.DAT"] = before.at(game + "TOP.DAT");
        EXPECT_EQ(test::tree_changes(want, after), "");
    } else {
        EXPECT_TRUE(waits[1]->contains("There is not enough room on your hard disk."))
            << waits[1]->text();
        EXPECT_EQ(test::tree_changes(before, after), "");
    }
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, HostRoom,
                         testing::Combine(testing::Bool(), testing::ValuesIn(host_room_cases)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) ? "Kzp35_" : "Kzp_") +
                                    std::get<1>(info.param).name;
                         });

// ---- the room at its boundary ----

// Each operation of each build on disks whose room the PC counts: a good run measures, from
// the room each of its writes leaves, the most that each disk's files take on the way (the
// room written in place needs beyond what the old files give back, and the marks' own clusters
// while their old copies stand). With exactly that free the operation goes through; with one
// cluster less it is refused before anything is written there, with the kilobytes it lacks.
class RoomBoundary : public testing::TestWithParam<std::tuple<bool, proof::operation>> {};

constexpr std::int64_t ample_bytes = 64 * 1024 * 1024;

// Every disk of the world that the operation may write, as "L:N".
std::vector<std::string> disks_of(const proof::world &w) {
    std::vector<std::string> disks;
    for (int slot = 1; slot <= w.slots(); ++slot) disks.push_back("A:" + std::to_string(slot));
    if (!w.floppy) disks.push_back("C:1");
    return disks;
}

// The world's disks with ample room but for disk, which has free bytes.
std::vector<std::string> room_options(const proof::world &w, const std::string &disk,
                                      std::int64_t free) {
    std::vector<std::string> options;
    for (const std::string &d : disks_of(w))
        options.insert(options.end(),
                       {"--free", d + "=" + std::to_string(d == disk ? free : ample_bytes)});
    return options;
}

// What a run answered as a user would showed, wait by wait, and how it ended.
struct user_run {
    std::vector<std::string> waits;
    bool finished = false;
    int status = -1;
};

user_run run_user(const proof::world &w, const std::string &binary,
                  const std::vector<std::string> &extra) {
    std::vector<std::string> options = w.options();
    options.insert(options.end(), extra.begin(), extra.end());
    proof::session run(binary, options);
    proof::user u;
    u.w = &w;
    user_run result;
    proof::screen s;
    while (result.waits.size() < 80 && run.next(s)) {
        if (s.leaving) continue;
        result.waits.push_back(s.text());
        run.send(u.respond(s));
    }
    result.status = run.finish().status;
    result.finished = u.saw_finished;
    return result;
}

// "Game Disk #3", "Installation Disk", "hard disk": what the room alert names for disk.
std::string disk_named(const proof::world &w, const std::string &disk) {
    if (disk == "C:1") return "hard disk";
    const int slot = std::stoi(disk.substr(2));
    if (slot == w.install_slot()) return "Installation Disk";
    return "Game Disk #" + std::to_string(w.kzp35 ? slot - 1 : slot);
}

TEST_P(RoomBoundary, ExactlyTheNeedHoldsAndOneClusterLessIsRefused) {
    const auto &[kzp35, op] = GetParam();
    const std::string binary = kzp35 ? test::kzp35_binary() : test::kzp_binary();
    // The good run, and the most each disk's files take beyond the room it had.
    std::map<std::string, std::int64_t> peak;
    {
        test::temp_dir dir;
        const proof::world w = proof::make_world(op, kzp35, dir.path());
        std::vector<std::string> options = room_options(w, "", 0);
        options.insert(options.end(), {"--trace", dir / "trace.txt", "--trace-free"});
        ASSERT_TRUE(run_user(w, binary, options).finished);
        std::istringstream trace(test::read_file(dir / "trace.txt"));
        std::string line;
        while (std::getline(trace, line)) {
            std::istringstream f(line);
            std::string number, kind, disk;
            std::int64_t left = 0;
            if (!(f >> number >> kind) || kind != "room" || !(f >> disk >> left)) continue;
            peak[disk] = std::max(peak[disk], ample_bytes - left);
        }
    }
    int boundaries = 0;
    for (const auto &[disk, need] : peak) {
        if (need <= 0) continue; // nothing taken beyond what the disk gave back
        ++boundaries;
        SCOPED_TRACE(disk + " needs " + std::to_string(need));
        const std::int64_t cluster = disk[0] == 'C' ? 2048 : 1024;
        for (const bool fits : {true, false}) {
            SCOPED_TRACE(fits ? "exactly the need" : "one cluster less");
            test::temp_dir dir;
            const proof::world w = proof::make_world(op, kzp35, dir.path());
            const proof::top_versions before = proof::tops_before(w);
            const user_run r =
                run_user(w, binary, room_options(w, disk, fits ? need : need - cluster));
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(proof::check_invariant(w, before), "");
            std::string refusal;
            for (const std::string &text : r.waits) {
                EXPECT_EQ(text.find("Disk Full."), std::string::npos) << text;
                if (text.find("There is not enough room on") != std::string::npos &&
                    refusal.empty())
                    refusal = text;
            }
            if (fits) {
                EXPECT_TRUE(r.finished);
                EXPECT_EQ(refusal, "");
                continue;
            }
            EXPECT_FALSE(r.finished);
            EXPECT_NE(refusal.find(disk_named(w, disk)), std::string::npos) << refusal;
            const std::string lacks =
                "It needs " + std::to_string(cluster / 1024) + " more kilobyte";
            EXPECT_NE(refusal.find(lacks), std::string::npos) << refusal;
        }
    }
    EXPECT_GT(boundaries, 0);
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, RoomBoundary,
                         testing::Combine(testing::Bool(),
                                          testing::ValuesIn(proof::all_operations)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) ? "Kzp35_" : "Kzp_") +
                                    proof::operation_name(std::get<1>(info.param));
                         });

} // namespace
