// Short ways to drive the virtual PC's DOS file services from a test: whole files read and
// written through the services themselves, a recording interrupt 24h handler, and the
// --trace lines of a run.
#pragma once

#include "platform/pc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// A scratch address in conventional memory (384 KB on), above what a test allocates and inside
// the default --memory; the helpers below move their bytes through it.
constexpr pc::far_ptr scratch_memory{0, 0x6000};

// The bytes of a small file read through open, read and close, or "error N" with the DOS
// error of the open.
std::string dos_read_all(const std::string &path);
// Creates (or replaces) a small file through create, write and close: 0, or the DOS error of
// the create.
std::uint16_t dos_write_new(const std::string &path, const std::string &content);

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
