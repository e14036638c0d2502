// STDIO: the DOS file services as the installer uses them. open and create give a handle or
// 0; mkdir and delfile give 0 or the DOS error code; all four leave the code in dos_error.
#pragma once

#include "platform/far_ptr.h"

#include <cstdint>

namespace kzp {

extern std::uint16_t &dos_error; // 0, or the DOS error of the last open, create, mkdir, delfile
constexpr std::uint16_t dos_file_not_found = 2;
constexpr std::uint16_t dos_path_not_found = 3;
constexpr std::uint16_t dos_access_denied = 5;
extern std::uint16_t &huge_error; // 0, or the DOS error that ended the last hread or hwrite early

// 1 when the file can be opened for reading and writing: a read-only file, a directory or a
// missing file all count as absent.
std::int16_t file_exists(const char *path);
// 1 when the file can be opened for reading: a read-only file is there too. Leaves the open's
// code in dos_error.
std::int16_t file_readable(const char *path);
std::uint16_t open(const char *path, std::uint16_t mode); // bit 0 set: read and write
void close(std::uint16_t handle);
std::uint16_t create(const char *path, std::uint16_t attributes);
// Move count bytes between a file and memory from a huge address on, across 64 KB segments;
// the result is the bytes moved (fewer on the end of the file, an error or a full disk).
std::int32_t hread(pc::far_ptr memory, std::int32_t count, std::uint16_t handle);
std::int32_t hwrite(pc::far_ptr memory, std::int32_t count, std::uint16_t handle);
// 1 when the file's position is at its end (nothing more to read), else 0.
std::int16_t at_end(std::uint16_t handle);
std::uint16_t mkdir(const char *path);
std::uint16_t delfile(const char *path);
// Gives from the new name to_path, on the same drive; 0 or the DOS error code, as delfile.
// DOS does not replace: an existing to_path is an error.
std::uint16_t rename_file(const char *from_path, const char *to_path);
// The length of a file found without reading it (opened, then its end asked for), or -1 when
// it cannot be opened for reading; leaves the open's code in dos_error.
std::int32_t file_length(const char *path);
// Writes out everything DOS holds for the disks (21h, 0Dh): what the program has written is
// on them from now on, whatever happens next.
void flush_disks();
// Asks the PC to put every disk back as it was before the run instead of keeping what the
// program wrote (pc_rollback_run). True when every disk is as before; false when that could
// not all be made: the PC keeps what it needs beside the disks, and every later start of the
// program puts them back first once it can.
bool roll_back_run();

} // namespace kzp
