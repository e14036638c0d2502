/*
 * Lets tests read and write files through the PC's DOS calls, script the answers to critical
 * errors and count operations in a trace. File data passes through one shared scratch area, so
 * each transfer overwrites the last. hook_int24 must run before the errors it is to answer, since
 * it clears the record and installs the handler.
 */
#include "tests/support/dos_calls.h"

#include "platform/dos/drive_table.h"
#include "tests/support/files.h"

#include <cstring>
#include <sstream>

namespace test {

int24_script int24;

std::string dos_read_all(const std::string &path) {
    std::uint16_t ax = 0;
    if (!pc::dos_open(path.c_str(), 0, &ax)) return "error " + std::to_string(ax);
    const std::uint16_t handle = ax;
    std::string bytes;
    // A successful read of no bytes is the end of the file.
    while (pc::dos_read(handle, scratch_memory, 4096, &ax) && ax > 0)
        bytes.append(reinterpret_cast<const char *>(pc::memory_at(scratch_memory)), ax);
    pc::dos_close(handle, &ax);
    return bytes;
}

std::uint16_t dos_write_new(const std::string &path, const std::string &content) {
    std::uint16_t ax = 0;
    if (!pc::dos_create(path.c_str(), 0x20, &ax)) return ax;
    const std::uint16_t handle = ax;
    std::memcpy(pc::memory_at(scratch_memory), content.data(), content.size());
    pc::dos_write(handle, scratch_memory, static_cast<std::uint16_t>(content.size()), &ax);
    pc::dos_close(handle, &ax);
    return 0;
}

std::uint8_t recording_handler(pc::int24_regs regs) {
    int24.calls.push_back(regs);
    // The disk changes during the first call only, before its answer goes back, so a retry meets
    // the new disk.
    if (int24.calls.size() == 1 && int24.insert_drive >= 0)
        pc::change_disk(int24.insert_drive, int24.insert_disk);
    const std::size_t i = int24.calls.size() - 1;
    // Once the answers run out, further errors are ignored.
    return i < int24.answers.size() ? int24.answers[i] : std::uint8_t{pc::int24_ignore};
}

void hook_int24(std::vector<std::uint8_t> answers) {
    int24 = int24_script{};
    int24.answers = std::move(answers);
    pc::dos_set_vector(0x24, recording_handler);
}

std::vector<std::string> trace_lines(const std::string &path) {
    std::vector<std::string> lines;
    std::istringstream in(read_file(path));
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

int count_ops(const std::vector<std::string> &lines, const std::string &op) {
    int n = 0;
    for (const std::string &line : lines) {
        const auto space = line.find(' ');
        // The space after op keeps "read" from matching a longer word.
        if (space != std::string::npos && line.compare(space + 1, op.size() + 1, op + " ") == 0)
            ++n;
    }
    return n;
}

} // namespace test
