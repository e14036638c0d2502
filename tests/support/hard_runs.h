// Runs of the installer on a hard-disk PC (tests/support/game.h), from either place it can be
// started for a hard-disk install, and checks of the game directory and its set directories.
#pragma once

#include "tests/support/game.h"
#include "tests/support/run.h"

#include <ostream>
#include <string>
#include <vector>

namespace test {

// Where the installer is started: the installation disk in A:, or the source folder C:\KZP.
enum class start_from { floppy, hard };

struct build_and_start {
    bool kzp35 = false;
    start_from start = start_from::floppy;
};
std::string case_name(const build_and_start &c); // for test names: Kzp_Floppy, Kzp35_Hard, ...
void PrintTo(const build_and_start &c, std::ostream *os);

const std::string &binary_for(bool kzp35);
// The PC's options for a start: --floppy A:<install> --fixed C:<c>, or --fixed C:<c> --cd C:\KZP.
std::vector<std::string> hard_options(const hard_pc &pc, start_from start);
// The folder whose update files an install from there copies.
std::string updates_folder(const hard_pc &pc, start_from start);
run_result run_on(const hard_pc &pc, const build_and_start &c, const std::string &keys,
                  const std::vector<std::string> &more = {});
// run_on with a dump of the screen where the work stands at the first disk access of the run
// that --trace lists as access ("read C:\BELKORA\Q37\TOP.DAT"), its at_access(): the same run
// on probe, a PC made as pc was, finds that access first.
run_result run_on_dumping_at(const hard_pc &pc, const hard_pc &probe, const build_and_start &c,
                             const std::string &keys, const std::vector<std::string> &more,
                             const std::string &access);

// What the game directory and its set directories hold: the set in the game directory and the
// TOP.DAT tag of each copy of a set (tests/support/game.h).
struct hard_layout {
    int game_set = 2;
    std::string game_top;
    std::string ss1_top;
    std::string ss2_top;
};
// Empty when the game directory holds exactly the set, the update files of updates_from, PS.EXE,
// SS1 and SS2, and SS1 and SS2 exactly set 1 and set 2, all byte for byte; else what differs.
std::string check_layout(const hard_pc &pc, const hard_layout &want,
                         const std::string &updates_from);

// Empty when dir holds exactly these names (files or folders), else the names it holds.
std::string check_names(const std::string &dir, std::vector<std::string> names);

// As a player would: new top scores for the set in the game directory.
void play(const hard_pc &pc, int set, const std::string &tag);

} // namespace test
