// Short ways to drive the virtual PC's DOS services from a test: bytes put into and read out of
// conventional memory, each file service's result as one value, handles that are expected to
// work, whole files read and written through the services themselves, the free-space query,
// a recording interrupt 24h handler, and the --trace lines of a run.
#pragma once

#include "platform/pc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// A scratch address in conventional memory (384 KB on), above what a test allocates and inside
// the default --memory; the helpers below move their bytes through it.
constexpr pc::far_ptr scratch_memory{0, 0x6000};

// Copies the bytes into conventional memory from p on.
void put_bytes(pc::far_ptr p, const std::string &bytes);
// The n bytes of conventional memory from p on.
std::string bytes_at(pc::far_ptr p, std::size_t n);

// One service each, 0 when it worked, else the DOS error it gave. A file opened or created is
// closed again.
std::uint16_t open_error(const std::string &path, std::uint8_t access);
std::uint16_t create_error(const std::string &path, std::uint16_t attributes = 0x20);
std::uint16_t delete_error(const std::string &path);
std::uint16_t mkdir_error(const std::string &path);
std::uint16_t rename_error(const std::string &from, const std::string &to);

// Handles for a test that expects each of these steps to work: a failure fails the test.
std::uint16_t must_open(const std::string &path, std::uint8_t access);
std::uint16_t must_create(const std::string &path, std::uint16_t attributes = 0x20);
void close_handle(std::uint16_t handle);

// Writes the bytes through an open handle, from scratch memory: the count written. Without ok
// the write is expected to work; with it, *ok says whether it did, and the result is the DOS
// error where it did not.
std::uint16_t write_bytes(std::uint16_t handle, const std::string &bytes, bool *ok = nullptr);
// Reads up to count bytes through an open handle, into scratch memory: the bytes read, or
// "error N".
std::string read_bytes(std::uint16_t handle, std::uint16_t count);

// The bytes of a small file read through open, read and close, or "error N" with the DOS
// error of the open.
std::string dos_read_all(const std::string &path);
// Creates (or replaces) a small file through create, write and close: 0, or the DOS error of
// the create.
std::uint16_t dos_write_new(const std::string &path, const std::string &content);

// The name of the first entry a find-first of the pattern finds, or "error N".
std::string find_name(const std::string &pattern, std::uint16_t attributes = 0);

// What DOS's free-space query (21h, 36h) reports for a drive.
struct free_space {
    bool ok = false;                       // the query worked (AX is FFFFh where it did not)
    std::uint16_t sectors_per_cluster = 0; // AX
    std::uint16_t free_clusters = 0;       // BX
    std::uint16_t bytes_per_sector = 0;    // CX
    std::uint16_t clusters = 0;            // DX
    std::uint32_t cluster() const { return std::uint32_t{sectors_per_cluster} * bytes_per_sector; }
};
// The query for a drive code: 0 the current drive, 1 A:, 2 B:, ...
free_space free_space_of(std::uint8_t drive_code);

// The interrupt 24h handler of a test: records each call, answers from a script, and can put
// a disk into a drive before it answers, as a user would before pressing Retry.
struct int24_script {
    std::vector<pc::int24_regs> calls; // every call, in order
    std::vector<std::uint8_t> answers; // the answers, in order; Ignore once they run out
    int insert_drive = -1;             // a drive to put a disk into at the first call
    int insert_disk = -1;              // the slot (from 0) put into it
};
extern int24_script int24;
std::uint8_t recording_handler(pc::int24_regs regs);
// Clears the script and hooks recording_handler.
void hook_int24(std::vector<std::uint8_t> answers);

// The lines of a --trace file, each "N op PATH".
std::vector<std::string> trace_lines(const std::string &path);
// How many lines of a trace name this operation ("read", "write", ...).
int count_ops(const std::vector<std::string> &lines, const std::string &op);

} // namespace test
