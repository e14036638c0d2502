// Runs of the installer on a floppy PC (tests/support/game.h) and what they showed: each wait
// named after the alert on the screen, the keys that answer the disk prompts, and checks of
// the game disks and the installation disk.
#pragma once

#include "tests/support/game.h"
#include "tests/support/run.h"

#include <string>
#include <utility>
#include <vector>

namespace test {

// The alert a dump waits at: "start install", "start switch", "to set 1", "to set 2",
// "disk #2", "install disk", "finished install", "finished switch", "undone", "cancelled" (the
// install cancelled and every game disk put back),
// "kept set incomplete", "game not original", "left" (a game disk left with set 2, set 1
// kept in \SS1), "no room", "no room to put back", "stopped" and "switch stopped" (the install
// or the switch ended before it wrote a game disk, which hold what they held), "rolled back"
// and "switch rolled back" (the PC put every disk back after the install or the switch), "not
// rolled back" (its journal kept), "disk error: Write error", "copy error: Disk Full.", or "?"
// with the text.
std::string alert_name(const dump &d);
// The labels of the alert's Escape and Enter choices, empty when it has none.
std::string esc_label(const dump &d);
std::string enter_label(const dump &d);
// alert_name with the labels: "disk #3 [ / Proceed with install]".
std::string alert_step(const dump &d);

struct floppy_run {
    run_result result;
    std::string trace;              // the --trace listing
    std::vector<std::string> names; // alert_name of each wait
    std::vector<std::string> steps; // alert_step of each wait
};

// Runs the build's binary headless with the options and keys, tracing the disk accesses. It
// fails the test when the run did not end by itself, when KZP.EXE was ever created, when
// W0.WLD was ever read or written, or (KZP35) looked at at all.
floppy_run run_floppy(bool kzp35, const std::vector<std::string> &options, const std::string &keys);
floppy_run run_floppy(const floppy_pc &pc, const std::string &keys,
                      const std::vector<std::string> &more = {});

// "disk #2": the prompt for game disk i of pc.games (from 0).
std::string game_prompt(const floppy_pc &pc, int i);
// Keys that answer a disk prompt: put the disk into the drive, then Enter. The installation
// disk is disk 1 of the drive, game disk i (from 0) disk i + 2.
std::string give_install(char drive = 'A');
std::string give_game(int i, char drive = 'A');
// Every prompt of a whole run answered with the right disk, and what such a run shows.
std::string install_keys(const floppy_pc &pc, char drive = 'A');
std::vector<std::string> install_names(const floppy_pc &pc);
std::string switch_keys(const floppy_pc &pc, char drive = 'A');
std::vector<std::string> switch_names(const floppy_pc &pc, int to_set);

// A floppy install played in a terminal until the PC is asked to put every disk back: the
// options of the run, as a shell takes them after the drives (a write fault on Game Disk #3,
// an installation disk without room for \SS1), and each step's keys, as tmux names them, with
// what the screen then shows. Game Disks #2 and #3 given, the write fault on #3 given up on,
// #2 left as it is at its put-back prompt, #4 given for the rest of set 1 and the installation
// disk for \SS1, which has no room: the last step's alert asks for the rollback.
const std::string &rollback_asked_options();
const std::vector<std::pair<std::vector<std::string>, std::string>> &rollback_asked_steps();

// Game disk i (from 0) of the group (1 to 3).
std::string disk_of_group(const floppy_pc &pc, int group);

enum class updates { none, added, any };
// Empty when the game disks hold exactly the given set of each group (group 1's TOP.DAT with
// the tag), W0.WLD on KZP's Game Disk #4, and the two update files as asked, byte for byte.
std::string check_disks(const floppy_pc &pc, const int (&sets)[3], const std::string &top_tag,
                        updates u);
std::string check_disks(const floppy_pc &pc, int set, const std::string &top_tag, updates u);
// Empty when the installation disk holds its program file, \UPDATE as made, \SS2 with set 2
// (its TOP.DAT with ss2_tag), and \SS1 with set 1 (ss1_tag) or, when ss1 is false, nothing.
std::string check_install_disk(const floppy_pc &pc, bool ss1, const std::string &ss1_tag = "",
                               const std::string &ss2_tag = "");

// The state a finished install leaves: set 1 in \SS1, set 2 and the update files on the disks.
floppy_pc make_installed_floppy_pc(const std::string &root, bool kzp35);
// As a player would: new top scores for the set on the game disks.
void play(const floppy_pc &pc, int set, const std::string &tag);

} // namespace test
