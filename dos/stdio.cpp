#include "dos/stdio.h"

#include "platform/pc.h"

namespace kzp {

namespace {

// The DOS calls move at most 65535 bytes and stay within one segment, so a huge transfer
// goes in pieces that end at each 64 KB boundary.
std::int32_t huge_transfer(pc::far_ptr memory, std::int32_t count, std::uint16_t handle,
                           bool writing) {
    std::int32_t wanted = count;
    pc::far_ptr at = memory;
    huge_error = 0;
    while (wanted > 0) {
        std::int32_t request = at.off == 0 ? 0xFFFF : 0x10000 - at.off;
        if (wanted < 0x10000 && wanted < request) request = wanted;
        std::uint16_t ax = 0;
        const auto piece = static_cast<std::uint16_t>(request);
        const bool ok =
            writing ? pc::dos_write(handle, at, piece, &ax) : pc::dos_read(handle, at, piece, &ax);
        if (!ok) huge_error = ax;
        if (!ok || ax == 0) break;
        wanted -= ax;
        const std::uint32_t off = std::uint32_t{at.off} + ax;
        if (off > 0xFFFF) at.seg = static_cast<std::uint16_t>(at.seg + 0x1000);
        at.off = static_cast<std::uint16_t>(off);
        if (writing && ax < request) break; // the disk is full
    }
    return count - wanted;
}

// A handle to a file that is only looked at, not read: opened for reading and writing first,
// as DOS then finds the file's entry and no more until the handle reads or writes, and for
// reading when the file is read-only. 0 when it cannot be opened for reading.
std::uint16_t open_to_look(const char *path) {
    const std::uint16_t handle = open(path, 1);
    return handle != 0 || dos_error != 5 ? handle : open(path, 0);
}

} // namespace

std::int16_t file_exists(const char *path) {
    const std::uint16_t handle = open(path, 1);
    if (handle == 0) return 0;
    close(handle);
    return 1;
}

std::int16_t file_readable(const char *path) {
    const std::uint16_t handle = open_to_look(path);
    if (handle == 0) return 0;
    close(handle);
    return 1;
}

std::uint16_t open(const char *path, std::uint16_t mode) {
    std::uint16_t ax = 0;
    const bool ok = pc::dos_open(path, (mode & 1) != 0 ? 2 : 0, &ax);
    dos_error = ok ? 0 : ax;
    return ok ? ax : 0;
}

void close(std::uint16_t handle) {
    std::uint16_t ax = 0;
    pc::dos_close(handle, &ax);
}

std::uint16_t create(const char *path, std::uint16_t attributes) {
    std::uint16_t ax = 0;
    const bool ok = pc::dos_create(path, attributes, &ax);
    dos_error = ok ? 0 : ax;
    return ok ? ax : 0;
}

std::int32_t hread(pc::far_ptr memory, std::int32_t count, std::uint16_t handle) {
    return huge_transfer(memory, count, handle, false);
}

std::int32_t hwrite(pc::far_ptr memory, std::int32_t count, std::uint16_t handle) {
    return huge_transfer(memory, count, handle, true);
}

std::int16_t at_end(std::uint16_t handle) {
    std::uint32_t here = 0;
    std::uint32_t end = 0;
    if (!pc::dos_seek(handle, 1, 0, &here) || !pc::dos_seek(handle, 2, 0, &end)) return 1;
    pc::dos_seek(handle, 0, static_cast<std::int32_t>(here), &here);
    return end <= here ? 1 : 0;
}

std::uint16_t mkdir(const char *path) {
    std::uint16_t ax = 0;
    dos_error = pc::dos_mkdir(path, &ax) ? 0 : ax;
    return dos_error;
}

std::uint16_t delfile(const char *path) {
    std::uint16_t ax = 0;
    dos_error = pc::dos_delete(path, &ax) ? 0 : ax;
    return dos_error;
}

std::uint16_t rename_file(const char *from_path, const char *to_path) {
    std::uint16_t ax = 0;
    dos_error = pc::dos_rename(from_path, to_path, &ax) ? 0 : ax;
    return dos_error;
}

std::int32_t file_length(const char *path) {
    const std::uint16_t handle = open_to_look(path);
    if (handle == 0) return -1;
    std::uint32_t end = 0;
    const bool ok = pc::dos_seek(handle, 2, 0, &end);
    close(handle);
    return ok ? static_cast<std::int32_t>(end) : -1;
}

void flush_disks() {
    pc::dos_disk_reset();
}

bool roll_back_run() {
    return pc::pc_rollback_run();
}

} // namespace kzp
