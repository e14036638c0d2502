// DOS names on host directories, private to platform/. A path is resolved in two stages:
// first its canonical DOS form (drive, upper case, '.' and '..' resolved within the drive,
// each name checked as 8.3), then each name found on the host by a case-insensitive match in
// its directory.
#pragma once

#include "platform/base/dos_name_rules.h"
#include "platform/dos/drive_table.h"
#include "platform/host/host_dir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

struct dos_path {
    int drive = 0;                  // 0 = A:
    std::vector<std::string> names; // from the root, upper case
    std::string text() const;       // "A:\SS2\TOP.DAT"
};

// DOS error codes the names can give.
constexpr std::uint16_t error_file_not_found = 2;
constexpr std::uint16_t error_path_not_found = 3;

// The canonical form of a path handed to a DOS service; 0, or the DOS error for a path that
// cannot name anything.
std::uint16_t canonical_path(const char *path, dos_path &out);

// Finds name in the host directory dir of a disk, through the disk's host-directory layer
// (see platform/host/host_dir.h for what is seen).
host_entry find_entry(disk_state *disk, const std::string &dir, const std::string &name);

// Resolves the directories of a path on its disk: 0 with parent set to the host directory
// that holds the last name, or error_path_not_found.
std::uint16_t resolve_parent(disk_state *disk, const dos_path &path, std::string &parent);

// Whether names may be made in or taken out of a host directory of a disk.
bool directory_writable(disk_state *disk, const std::string &dir);

} // namespace pc
