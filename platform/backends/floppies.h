// The floppy drives as the back ends show and change them, private to platform/: the status
// line names the disk in each drive, and its disk keys and a headless run's disk events
// change it. The machine, which keeps the drive table and the journal, sets this at start;
// the back ends include neither.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace pc {

struct floppy_drives {
    // The disks of A: and of B: slot by slot, as the status line names them: the last name of
    // each one's folder or image file. B: has none of its own when it is A:'s phantom.
    std::array<std::vector<std::string>, 2> labels;
    bool b_given = false; // B: is a drive of its own, not A:'s phantom
    // What the start rolled back ("Rolled back 12 files on game2"), shown at the head of the
    // status line until the first key; empty when there was nothing to roll back.
    std::string notice;
    // The disk in drive 0 (A:) or 1 (B:), from 0, or -1 when the drive is empty.
    int (*inserted_disk)(int drive) = nullptr;
    // Puts disk (from 0) into drive 0 or 1, or -1 to eject; false when there is no such disk.
    bool (*change_disk)(int drive, int disk) = nullptr;
};

// Set by the machine as it starts, before the back end.
void set_floppy_drives(floppy_drives drives);
const floppy_drives &floppies();
// The drive that serves drive 0 or 1: B: is A: when only A: was given.
int floppy_drive(int drive);
// The disks of drive 0 or 1, empty slots included.
int floppy_disks(int drive);

} // namespace pc
