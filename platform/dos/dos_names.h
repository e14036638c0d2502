// DOS names on host directories, private to platform/. A path is resolved in two stages:
// first its canonical DOS form (drive, upper case, '.' and '..' resolved within the drive,
// each name checked as 8.3), then each name found on the host by a case-insensitive match in
// its directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>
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

bool valid_dos_name(std::string_view name);
char upper_char(char c); // ASCII letters only, as DOS upper-cases names
std::string upper_name(std::string_view name);

// The canonical form of a path handed to a DOS service; 0, or the DOS error for a path that
// cannot name anything.
std::uint16_t canonical_path(const char *path, dos_path &out);

// A host entry found for a DOS name: its host path and what lstat says of it.
struct host_entry {
    std::string path; // full host path; for a missing entry, where it would be made
    bool exists = false;
    struct stat st {};
};

// Finds name in the host directory dir of a disk whose root is root. A host name that is no
// DOS name is not seen, nor anything but a file or a directory; of several names that differ
// only in case the first in byte order wins; a link counts only when it leads to somewhere
// inside the disk. Nothing is found in a directory without its owner's read and search bits.
host_entry find_entry(const std::string &root, const std::string &dir, const std::string &name);

// Resolves the directories of a path on its disk: 0 with parent set to the host directory
// that holds the last name, or error_path_not_found.
std::uint16_t resolve_parent(const std::string &root, const dos_path &path, std::string &parent);

// Whether names may be made in or taken out of a host directory: its owner's write bit, as a
// file's write bit is its DOS read-only attribute, whoever runs the program.
bool directory_writable(const std::string &dir);

// Matches a DOS path against a pattern with * (any run, '\' included) and ?, ignoring case.
bool match_pattern(std::string_view pattern, std::string_view text);

} // namespace pc
