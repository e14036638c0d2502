// UTIL: memory blocks, the current drive and directory, and the kind of a drive.
#pragma once

#include "platform/far_ptr.h"

#include <cstdint>

namespace kzp {

constexpr std::uint16_t media_removable = 0;
constexpr std::uint16_t media_fixed = 1;

// A block of size bytes (offset 0), or the null pointer. Size -1 allocates nothing and gives
// the size in bytes of the largest free block instead, in the 32 bits of the result.
pc::far_ptr halloc(std::int32_t size);
std::int32_t far_as_long(pc::far_ptr p); // the 32 bits of a far result, as halloc(-1) gives them
// A huge pointer moved on by bytes, normalised: offset 0 to 15, the rest in the segment.
pc::far_ptr huge_add(pc::far_ptr p, std::int32_t bytes);
void getpath(char *buffer);                 // "C:\GAMES\INSTALL", or "C:\" at the root; 67 bytes
std::uint16_t GetMedia(std::uint8_t drive); // 0 = A:; 0 removable, 1 fixed, else a DOS error

// What DOS tells of a drive's room: its allocation unit and the bytes free, both in whole
// clusters, since a file of one byte takes a cluster; and how the PC spends it (see
// pc_get_room_kind).
struct disk_room {
    std::int32_t cluster; // bytes per cluster
    std::int32_t free;    // bytes in the free clusters
    std::uint8_t kind;    // pc::room_counted and the others
};
// The room of a drive (DOS's code: 0 the current drive, 1 = A:); false when DOS cannot tell (an
// invalid drive, or no such service), and the caller then cannot know before writing.
bool get_disk_room(std::uint8_t drive_code, disk_room *room);

// What the PC tells of a directory's room for new names (a service of its own: no DOS tells
// it), where its disk gives a directory room a cluster at a time.
struct directory_room {
    std::int32_t left;        // the names it still takes; -1 where names cost its disk nothing
    std::int32_t per_cluster; // the names a cluster more gives it; 0 where it cannot grow
};
// False when the PC cannot tell (no such directory, no disk in the drive).
bool get_directory_room(const char *directory, directory_room *room);

} // namespace kzp
