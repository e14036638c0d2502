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

} // namespace pc
