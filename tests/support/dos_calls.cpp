/*
 * Wraps the virtual PC's DOS calls, which return a success flag and leave a handle, a count or an
 * error in ax, so that a test gets one plain value. File data goes through scratch_memory in both
 * directions, so a transfer overwrites what the one before left there. The int24 global joins
 * hook_int24, which resets and fills it, to recording_handler, which runs on a critical error; a
 * test reads the recorded calls from it afterwards. The trace functions work on the text of a
 * trace file instead.
 */
#include "tests/support/dos_calls.h"

#include "platform/dos/drive_table.h"
#include "tests/support/files.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sstream>

namespace test {

int24_script int24;

void put_bytes(pc::far_ptr p, const std::string &bytes) {
    if (!bytes.empty()) std::memcpy(pc::memory_at(p), bytes.data(), bytes.size());
}

std::string bytes_at(pc::far_ptr p, std::size_t n) {
    if (n == 0) return "";
    return std::string(reinterpret_cast<const char *>(pc::memory_at(p)), n);
}

// After a successful open ax is the handle and not an error, so only the failing branch may return
// it.
std::uint16_t open_error(const std::string &path, std::uint8_t access) {
    std::uint16_t ax = 0;
    if (!pc::dos_open(path.c_str(), access, &ax)) return ax;
    pc::dos_close(ax, &ax);
    return 0;
}

std::uint16_t create_error(const std::string &path, std::uint16_t attributes) {
    std::uint16_t ax = 0;
    if (!pc::dos_create(path.c_str(), attributes, &ax)) return ax;
    pc::dos_close(ax, &ax);
    return 0;
}

std::uint16_t delete_error(const std::string &path) {
    std::uint16_t ax = 0;
    return pc::dos_delete(path.c_str(), &ax) ? 0 : ax;
}

std::uint16_t mkdir_error(const std::string &path) {
    std::uint16_t ax = 0;
    return pc::dos_mkdir(path.c_str(), &ax) ? 0 : ax;
}

std::uint16_t rename_error(const std::string &from, const std::string &to) {
    std::uint16_t ax = 0;
    return pc::dos_rename(from.c_str(), to.c_str(), &ax) ? 0 : ax;
}

// A failed expectation does not stop the test, so the value returned then is the error code and
// not a handle.
std::uint16_t must_open(const std::string &path, std::uint8_t access) {
    std::uint16_t ax = 0;
    EXPECT_TRUE(pc::dos_open(path.c_str(), access, &ax)) << path << ": error " << ax;
    return ax;
}

std::uint16_t must_create(const std::string &path, std::uint16_t attributes) {
    std::uint16_t ax = 0;
    EXPECT_TRUE(pc::dos_create(path.c_str(), attributes, &ax)) << path << ": error " << ax;
    return ax;
}

void close_handle(std::uint16_t handle) {
    std::uint16_t ax = 0;
    EXPECT_TRUE(pc::dos_close(handle, &ax)) << "handle " << handle << ": error " << ax;
}

// DOS takes a 16-bit count, so bytes may be at most 65535 long.
std::uint16_t write_bytes(std::uint16_t handle, const std::string &bytes, bool *ok) {
    put_bytes(scratch_memory, bytes);
    std::uint16_t ax = 0;
    const bool done =
        pc::dos_write(handle, scratch_memory, static_cast<std::uint16_t>(bytes.size()), &ax);
    if (ok != nullptr)
        *ok = done;
    else
        EXPECT_TRUE(done) << "handle " << handle << ": error " << ax;
    return ax;
}

std::string read_bytes(std::uint16_t handle, std::uint16_t count) {
    std::uint16_t ax = 0;
    if (!pc::dos_read(handle, scratch_memory, count, &ax)) return "error " + std::to_string(ax);
    return bytes_at(scratch_memory, ax);
}

std::string dos_read_all(const std::string &path) {
    std::uint16_t ax = 0;
    if (!pc::dos_open(path.c_str(), 0, &ax)) return "error " + std::to_string(ax);
    // Kept apart because each read below puts its byte count into ax.
    const std::uint16_t handle = ax;
    std::string bytes;
    // A count of 0 marks the end of the file: 5000 bytes come as 4096, then 904, then 0.
    while (pc::dos_read(handle, scratch_memory, 4096, &ax) && ax > 0)
        bytes += bytes_at(scratch_memory, ax);
    pc::dos_close(handle, &ax);
    return bytes;
}

std::uint16_t dos_write_new(const std::string &path, const std::string &content) {
    std::uint16_t ax = 0;
    if (!pc::dos_create(path.c_str(), 0x20, &ax)) return ax;
    const std::uint16_t handle = ax;
    put_bytes(scratch_memory, content);
    pc::dos_write(handle, scratch_memory, static_cast<std::uint16_t>(content.size()), &ax);
    pc::dos_close(handle, &ax);
    return 0;
}

std::string find_name(const std::string &pattern, std::uint16_t attributes) {
    pc::find_data dta{};
    std::uint16_t ax = 0;
    if (!pc::dos_find_first(pattern.c_str(), attributes, &dta, &ax))
        return "error " + std::to_string(ax);
    return dta.name;
}

free_space free_space_of(std::uint8_t drive_code) {
    free_space f;
    std::uint16_t ax = 0;
    f.ok =
        pc::dos_get_free_space(drive_code, &ax, &f.free_clusters, &f.bytes_per_sector, &f.clusters);
    // Holds FFFFh after a failed query, so look at ok before using cluster().
    f.sectors_per_cluster = ax;
    if (!f.ok) {
        EXPECT_EQ(ax, 0xFFFF);
    }
    return f;
}

std::uint8_t recording_handler(pc::int24_regs regs) {
    int24.calls.push_back(regs);
    // The call is already recorded, so a size of 1 means the first one. The disk goes in before
    // the answer is returned, so that a Retry finds it.
    if (int24.calls.size() == 1 && int24.insert_drive >= 0)
        pc::change_disk(int24.insert_drive, int24.insert_disk);
    // With two answers, calls 1 and 2 take indexes 0 and 1, and call 3 gets Ignore.
    const std::size_t i = int24.calls.size() - 1;
    return i < int24.answers.size() ? int24.answers[i] : std::uint8_t{pc::int24_ignore};
}

void hook_int24(std::vector<std::uint8_t> answers) {
    // This also puts insert_drive and insert_disk back to -1, so a test sets them after hooking,
    // not before.
    int24 = int24_script{};
    int24.answers = std::move(answers);
    pc::dos_set_vector(0x24, recording_handler);
}

std::vector<std::string> trace_lines(const std::string &path) {
    std::vector<std::string> lines;
    // A trace that cannot be opened gives the single line "<missing>", which count_ops passes over
    // because it has no space.
    std::istringstream in(read_file(path));
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

int count_ops(const std::vector<std::string> &lines, const std::string &op) {
    int n = 0;
    for (const std::string &line : lines) {
        const auto space = line.find(' ');
        // The space after op makes the whole word match, so "read" does not count a longer
        // operation that starts with it. In "12 read A:\X" the comparison starts at index 3.
        if (space != std::string::npos && line.compare(space + 1, op.size() + 1, op + " ") == 0)
            ++n;
    }
    return n;
}

} // namespace test
