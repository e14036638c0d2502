// What the disk module itself does to a disk's lookups and room as a change goes through,
// private to platform/disk/: no code above it calls these, so that every change keeps
// disk_changes.h's order.
#pragma once

#include "platform/disk/disk.h"

namespace pc {

// What the PC itself did at path, told to every disk (see host_note).
void note_lookups(host_change change, const std::string &path, const host_info *now = nullptr);
// A file on the disk went from `from` bytes to `to`: clusters are taken or given back.
void resize_room(disk_state *disk, std::int64_t from, std::int64_t to);
// The clusters a subdirectory of a floppy image must grow by to take one name more: 1 when its
// clusters hold all the names they can, else 0 (and 0 on a folder disk and for a root
// directory, whose names disk_root_full counts). A directory's clusters are never given back,
// as FAT's are not: a deleted name leaves room for the next.
std::int64_t dir_growth(disk_state *disk, const std::string &dir);
// The directory grew by that many clusters (dir_growth's), taken from the disk's room.
void grow_dir(disk_state *disk, const std::string &dir, std::int64_t clusters);
// A directory made at dir: on a floppy image it holds a cluster's names, less "." and "..".
void made_dir(disk_state *disk, const std::string &dir);

} // namespace pc
