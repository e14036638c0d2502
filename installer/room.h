// Knowing before writing: the room a run of writes onto one disk needs, worked out before the
// first of them, so that an operation that cannot finish there stops with nothing written to it.
#pragma once

#include "platform/far_ptr.h"

#include <cstdint>

namespace kzp {

// A directory the plan writes names into, and its room for them as the PC tells it: a
// directory that holds all the names its clusters can takes a cluster more for the next.
struct room_directory {
    const char *directory;    // as the plan was given it; null for a slot not in use
    std::int32_t left;        // the names it still takes; -1 where names cost its disk nothing
    std::int32_t per_cluster; // the names a cluster more gives it; 0 where it cannot grow
};
constexpr int room_directories = 4; // the most directories a plan writes into

// The writes planned onto one disk, in the order they will be made, counted in whole clusters
// as DOS gives room out.
struct room_plan {
    std::uint8_t drive_code; // as DOS numbers drives: 0 the current one, 1 = A:
    bool known;              // DOS told the disk's room; without it nothing can be checked
    std::uint8_t kind;       // how the PC spends the room: pc::room_counted and the others
    std::int32_t cluster;    // bytes per cluster
    std::int32_t free;       // bytes free before the first write
    std::int32_t taken;      // bytes taken beyond that after the writes planned so far
    std::int32_t peak;       // the most that taken reaches on the way
    room_directory directories[room_directories]; // those written into, as first met
};

// A plan for the disk of directory ("A:\", "C:\BELKORA\Q37", or "\SS1" on the current drive).
room_plan plan_for(const char *directory);
// One file of length bytes written into directory over whatever is there by that name, as the
// write pass writes it (transfer/passes.h). Where the PC counts the room as DOS does, a file
// written in place needs only what it takes beyond the old one, whose create gives its room
// back first; a mark or a file kept aside needs room for itself before the old one goes. Where
// the room is the host's, every file is written beside the old one until its close, and where
// the PC keeps the old bytes on that file system until the run ends, the old one's room does
// not come back at all. A file needs an entry in the directory where no file has the name, and
// a mark or a file kept aside one more, under its temporary name, until the old one goes; one
// written in place keeps the old one's. A directory that must grow for an entry takes a
// cluster, for good, as FAT's directories do.
void plan_file(room_plan *plan, const char *directory, const char *name, std::int32_t length);
// Entries a to b (from 1) of a list whose lengths a read pass has filled in.
void plan_entries(room_plan *plan, const char *directory, pc::far_ptr list, int a, int b);
// Entries a to b of a list not read yet: their lengths taken from the files in source.
void plan_unread(room_plan *plan, const char *directory, pc::far_ptr list, int a, int b,
                 const char *source);

// Putting back entries a to b of a list over what a failed write left in directory: those
// files, and any old copy under its temporary name, are deleted first, then the list's own
// are written.
void plan_put_back(room_plan *plan, const char *directory, pc::far_ptr list, int a, int b);
// A file of directory deleted, with any old copy of it under its temporary name.
void plan_removal(room_plan *plan, const char *directory, const char *name);
// Entries a to b of a list written where nothing by their names is left.
void plan_new_files(room_plan *plan, pc::far_ptr list, int a, int b);

// The same for files written beside old ones of their names that stay until the operation ends.
void plan_unread_beside(room_plan *plan, pc::far_ptr list, int a, int b, const char *source);

// The kilobytes the disk lacks for the plan, 0 when it fits or its room is not known.
std::int32_t kilobytes_short(const room_plan &plan);
// The first two lines of not_enough_room, naming the disk and the kilobytes it lacks.
void name_room_shortage(const char *disk_name, std::int32_t kilobytes);
// The first two lines of no_room_to_put_back.
void name_put_back_shortage(const char *disk_name, std::int32_t kilobytes);
// True when the plan fits; otherwise the alert names the disk (disk_name: "your Q37 Game Disk
// #3", say) and the kilobytes it lacks, is answered with enter_label, and the result is false.
bool room_for(const room_plan &plan, const char *disk_name, const char *enter_label);

} // namespace kzp
