// The PC a proof run works on: the folders of its disks, the state an operation starts
// from, and the one invariant: both scenario sets are still complete somewhere, byte for
// byte, each with its newest TOP.DAT or the one it had before.
#pragma once

#include "tests/support/game.h"

#include <set>
#include <string>
#include <vector>

namespace proof {

enum class operation {
    floppy_install,
    hard_install_from_floppy,
    hard_install_from_hard,
    floppy_switch,
    hard_switch,
};
constexpr operation all_operations[] = {
    operation::floppy_install,
    operation::hard_install_from_floppy,
    operation::hard_install_from_hard,
    operation::floppy_switch,
    operation::hard_switch,
};
const char *operation_name(operation op);

// A place that can hold a whole set: some folders, each with some of the 17 names.
struct place {
    std::string name; // for reports: "game disks", "\SS1", "SS2", ...
    std::vector<std::pair<std::string, std::vector<std::string>>> parts;
    // A copy the installer only reads (the new set as it came): its TOP.DAT counts only for
    // a set that is nowhere else yet.
    bool source = false;
};

struct world {
    operation op = operation::floppy_install;
    bool kzp35 = false;
    std::string root;
    bool floppy = false;                      // the game is on floppies
    test::floppy_pc floppies;                 // when floppy
    test::hard_pc hard;                       // otherwise
    std::vector<place> places;                // where the sets can be
    std::vector<std::string> options() const; // drives and the start directory
    // The slot (from 1) of the floppy drive's disk for the installation disk, or for game
    // disk number n.
    int install_slot() const { return 1; }
    int game_slot(int disk_number) const;
    int slots() const; // disks the floppy drive can be given
};

// The state an operation starts from, in a new folder under root.
world make_world(operation op, bool kzp35, const std::string &root);

// The TOP.DAT contents each set may end with: those beside its MNAME.DAT where it lives now.
struct top_versions {
    std::set<std::string> of[3]; // by set number 1 and 2
    bool whole[3] = {};          // the set is whole somewhere
    // Exempt from the check: a copy of the set that the installer keeps and trusts (its set
    // directory) was damaged in a way no file test can see, as a soak damages it.
    bool exempt[3] = {};
};
top_versions tops_before(const world &w);

// The set a kept set directory holds (1 or 2), for a path inside it, or 0.
int kept_set_of(const world &w, const std::string &path);

// Empty when both sets are complete somewhere with an allowed TOP.DAT; else what was lost.
std::string check_invariant(const world &w, const top_versions &allowed);

} // namespace proof
