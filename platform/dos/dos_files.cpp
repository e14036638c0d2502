// DOS file services on host directories. Each service resolves its path, counts as a disk
// access, meets the critical errors a PC would raise (an empty drive, a write-protected disk,
// a --fault, a host I/O error) through the interrupt 24h handler, and only then touches the
// host. Host errors become DOS error codes here, once.
//
// A created file is written under a hidden temporary name beside its target and takes the
// target's name when it is closed, so that a run killed part-way never leaves a half-written
// file under the file's own name.
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/memory.h"
#include "platform/dos/probes.h"
#include "platform/dos/service.h"
#include "platform/seam/files.h"

#include <array>

namespace pc {

namespace {

constexpr int first_handle = 5; // 0 to 4 are the standard devices
constexpr int handle_count = 20;

struct file_handle {
    bool used = false;
    std::string dos_path; // canonical, for faults and the trace
    int drive = 0;
    disk_state *disk = nullptr;
    host_handle fd = no_handle;       // the temporary file of a created one (read and write),
                                      // else the file for reading: made at open when the handle
                                      // only reads, at its first read when it may also write
    bool created = false;             // made by 3Ch: fd is the temporary file
    bool fresh = false;               // created where the lookup found nothing
    bool readable = false;            // opened with read access
    bool writable = false;            // opened with write access
    host_handle write_fd = no_handle; // an opened file's, for writing, made at its first write
    std::string host_path;            // the file's own host path
    std::string temp_path;            // where a created file is written until it is closed
    std::uint32_t attributes = 0;
    std::int64_t pos = 0;
    std::int64_t size = 0; // the file's length as DOS sees it: at open, then as this handle
                           // changes it
    std::int64_t end = -1; // where a read came up short, at the file's end; -1 when not met
                           // since the last write
};

std::array<file_handle, handle_count> handles;

file_handle *handle_of(std::uint16_t handle) {
    if (handle < first_handle || handle >= handle_count) return nullptr;
    file_handle &h = handles[handle];
    return h.used ? &h : nullptr;
}

int free_handle() {
    for (int i = first_handle; i < handle_count; ++i)
        if (!handles[static_cast<std::size_t>(i)].used) return i;
    return -1;
}

bool commit(file_handle &h) {
    const bool read_only = (h.attributes & attribute_read_only) != 0;
    return disk_place(h.disk, h.fd, h.temp_path, h.host_path, h.fresh, read_only).ok();
}

// What move_far moved, and the host's error where nothing could be moved at all.
struct far_moved {
    std::uint16_t bytes = 0; // moved before the host call that stopped
    host_error error;        // of a host call that failed before any byte moved, else none
};

// Moves up to count bytes between the far buffer and the host, a piece per host call.
// DOS moves the bytes within the buffer's segment: past offset FFFFh it wraps to 0, so a piece
// ends there, and where conventional memory ends. move(bytes, size, done) makes the host call
// for a piece and returns its error, done the bytes moved (0 stops the loop, a short piece
// does not); one cut short by a signal is made again.
template <class Move> far_moved move_far(far_ptr buffer, std::size_t count, Move move) {
    far_moved moved;
    while (moved.bytes < count) {
        const far_ptr at{static_cast<std::uint16_t>(buffer.off + moved.bytes), buffer.seg};
        std::uint8_t *bytes = memory_at(at);
        if (bytes == nullptr) break;
        std::size_t want = count - moved.bytes;
        const std::size_t to_wrap = 0x10000u - at.off;
        if (want > to_wrap) want = to_wrap;
        if (want > memory_room(at)) want = memory_room(at);
        std::size_t n = 0;
        if (const host_error e = move(bytes, want, n)) {
            if (e == host_errc::interrupted) continue;
            if (moved.bytes == 0) moved.error = e;
            break;
        }
        if (n == 0) break;
        moved.bytes = static_cast<std::uint16_t>(moved.bytes + n);
    }
    return moved;
}

void release(file_handle &h) {
    if (is_open(h.fd)) close_handle(h.fd);
    if (is_open(h.write_fd)) close_handle(h.write_fd);
    h = file_handle{};
}

} // namespace

bool dos_open(const char *path, std::uint8_t access, std::uint16_t *ax) {
    enter_service();
    located l = locate(path);
    if (l.error != 0) return (*ax = l.error), false;
    const std::uint8_t mode = access & 0x07;
    if (mode > 2) return (*ax = error_invalid_access), false;
    const int drive = l.path.drive;
    return serve(
        disk_op::open, l.path.text(), drive, false, ax,
        [&]() -> attempt {
            disk_state *disk = disk_in(drive);
            if (disk == nullptr) return critical_error(critical_not_ready);
            if (l.path.names.empty()) return failure(error_access_denied);
            std::string parent;
            if (const auto e = resolve_parent(disk, l.path, parent); e != 0) return failure(e);
            const host_entry entry = find_entry(disk, parent, l.path.names.back());
            if (!entry.exists) return failure(error_file_not_found);
            if (entry.info.kind == file_kind::dir) return failure(error_access_denied);
            // DOS's read-only attribute is the owner's write bit, whoever runs the program.
            if (mode != 0 && !owner_writable(entry.info)) return failure(error_access_denied);
            if (mode != 1 && !owner_readable(entry.info)) return failure(error_access_denied);
            const int slot = free_handle();
            if (slot < 0) return failure(error_too_many_open_files);
            // A handle that may write gets its host descriptors at its first read and its first
            // write, so that opening for writing on a write-protected disk works as on DOS. One
            // for reading only opens the file now: a file the host will not give us fails here,
            // where a test for a file looks, and the handle reads the file it opened, whatever
            // the path names later.
            host_handle fd = no_handle;
            if (mode == 0) {
                if (const host_error e = open_at(current_dir, entry.path, {}, fd))
                    return host_failure(e, false);
            }
            file_handle &h = handles[static_cast<std::size_t>(slot)];
            h = file_handle{};
            h.used = true;
            h.dos_path = l.path.text();
            h.drive = drive;
            h.disk = disk;
            h.fd = fd;
            h.readable = mode != 1;
            h.writable = mode != 0;
            h.host_path = entry.path;
            h.size = entry.info.size;
            return success(static_cast<std::uint16_t>(slot));
        },
        path_ignored);
}

bool dos_create(const char *path, std::uint16_t attributes, std::uint16_t *ax) {
    enter_service();
    return serve_change(
        disk_op::create, path, ax, [&](const dos_path &dos, change_target &t) -> attempt {
            disk_state *disk = t.disk;
            const std::string &parent = t.parent;
            const host_entry &entry = t.entry;
            if (!directory_writable(disk, parent) || entry.special)
                return failure(error_access_denied);
            if (entry.exists && (entry.info.kind == file_kind::dir || !owner_writable(entry.info)))
                return failure(error_access_denied);
            if (!entry.exists && disk_root_full(disk, parent)) return failure(error_access_denied);
            const int slot = free_handle();
            if (slot < 0) return failure(error_too_many_open_files);
            std::string temp;
            host_handle fd = no_handle;
            if (const disk_change c = disk_create(disk, entry, parent, temp, fd); !c.ok())
                return change_failure(c);
            file_handle &h = handles[static_cast<std::size_t>(slot)];
            h = file_handle{};
            h.used = true;
            h.dos_path = dos.text();
            h.drive = dos.drive;
            h.disk = disk;
            h.fd = fd;
            h.created = true;
            h.fresh = !entry.exists;
            h.readable = true;
            h.writable = true;
            h.host_path =
                entry.path; // an existing file keeps its host name, a new one is upper case
            h.temp_path = temp;
            h.attributes = attributes;
            return success(static_cast<std::uint16_t>(slot));
        });
}

bool dos_close(std::uint16_t handle, std::uint16_t *ax) {
    enter_service();
    file_handle *h = handle_of(handle);
    if (h == nullptr) return (*ax = error_invalid_handle), false;
    auto finish = [h]() -> attempt {
        const bool ok = !h->created || commit(*h);
        release(*h);
        return ok ? success(0) : failure(error_access_denied);
    };
    // Whatever the handler answers, the handle is closed and what was written stays written;
    // after Fail the call still reports the error.
    const bool ok = serve(disk_op::close, h->dos_path, h->drive, h->created, ax, finish,
                          [&](std::uint8_t code) {
                              const attempt done = finish();
                              return done.ok ? done : failure(critical_to_error(code));
                          });
    if (h->used) finish();
    return ok;
}

bool dos_read(std::uint16_t handle, far_ptr buffer, std::uint16_t count, std::uint16_t *ax) {
    enter_service();
    file_handle *h = handle_of(handle);
    if (h == nullptr) return (*ax = error_invalid_handle), false;
    if (!h->readable) return (*ax = error_access_denied), false;
    return serve(
        disk_op::read, h->dos_path, h->drive, false, ax,
        [&]() -> attempt {
            if (!is_open(h->fd)) {
                if (const host_error e = open_at(current_dir, h->host_path, {}, h->fd))
                    return host_failure(e, false);
            }
            const far_moved moved =
                move_far(buffer, count, [&](std::uint8_t *dest, std::size_t want, std::size_t &n) {
                    // A short read is the end of the file: the host is not asked again to say so.
                    n = 0;
                    if (h->end >= 0 && h->pos >= h->end) return host_error{};
                    const host_error e = read_some_at(h->fd, h->pos, dest, want, n);
                    if (e) return e;
                    h->pos += static_cast<std::int64_t>(n);
                    if (n < want) h->end = h->pos;
                    return host_error{};
                });
            if (moved.error) return host_failure(moved.error, false);
            return success(moved.bytes);
        },
        [](std::uint8_t) { return success(0); });
}

bool dos_write(std::uint16_t handle, far_ptr buffer, std::uint16_t count, std::uint16_t *ax) {
    enter_service();
    file_handle *h = handle_of(handle);
    if (h == nullptr) return (*ax = error_invalid_handle), false;
    if (!h->writable) return (*ax = error_access_denied), false;
    const bool ok = serve(
        disk_op::write, h->dos_path, h->drive, true, ax,
        [&]() -> attempt {
            if (disk_protected(h->disk)) return critical_error(critical_write_protect);
            const bool in_place = !h->created;
            if (in_place && !is_open(h->write_fd)) {
                const disk_change c = disk_open_in_place(h->disk, h->host_path, h->write_fd);
                if (!c.ok()) return change_failure(c);
            }
            const host_handle fd = h->created ? h->fd : h->write_fd;
            const std::int64_t size = h->size;
            h->end = -1;
            // The disk that --full-at names fills up at this write and stays full.
            if (disk_full_now()) disk_fill(h->disk);
            if (count == 0) {
                // DOS's write of 0 bytes sets the file's length to the position.
                const disk_change c =
                    disk_set_length(h->disk, fd, h->host_path, in_place, size, h->pos);
                if (!c.ok()) return change_failure(c);
                h->size = h->pos;
                return success(0);
            }
            // A full disk gives a short write, as DOS does: no error, fewer bytes. The file may
            // fill the clusters it holds and as many more as are free.
            std::size_t allowed = count;
            const std::int64_t room = disk_room_for(h->disk, size);
            if (room >= 0 && static_cast<std::int64_t>(allowed) > room - h->pos)
                allowed = room > h->pos ? static_cast<std::size_t>(room - h->pos) : 0;
            const std::int64_t start = h->pos;
            const far_moved moved = move_far(
                buffer, allowed, [&](const std::uint8_t *src, std::size_t want, std::size_t &n) {
                    const host_error e = disk_write_some(fd, h->pos, src, want, n);
                    h->pos += static_cast<std::int64_t>(n);
                    return e;
                });
            if (moved.error) return host_failure(moved.error, true);
            const std::uint16_t done = moved.bytes;
            const std::int64_t length = start + done > size ? start + done : size;
            disk_wrote(h->disk, h->host_path, in_place, size, length);
            h->size = length;
            return success(done);
        },
        [](std::uint8_t) { return success(0); });
    trace_room(h->drive);
    return ok;
}

bool dos_seek(std::uint16_t handle, std::uint8_t method, std::int32_t offset,
              std::uint32_t *dx_ax) {
    file_handle *h = handle_of(handle);
    if (h == nullptr) return (*dx_ax = error_invalid_handle), false;
    std::int64_t base = 0;
    if (method == 1) {
        base = h->pos;
    } else if (method == 2) {
        base = h->size;
    } else if (method != 0) {
        return (*dx_ax = 1), false; // invalid function
    }
    const std::int64_t to = base + offset;
    if (to < 0) return (*dx_ax = 0x19), false; // seek error
    h->pos = to;
    *dx_ax = static_cast<std::uint32_t>(to);
    return true;
}

bool dos_delete(const char *path, std::uint16_t *ax) {
    enter_service();
    const auto change = [](const dos_path &, change_target &t) -> attempt {
        disk_state *disk = t.disk;
        const std::string &parent = t.parent;
        const host_entry &entry = t.entry;
        if (entry.special) return failure(error_access_denied);
        if (!entry.exists) return failure(error_file_not_found);
        if (entry.info.kind == file_kind::dir || !owner_writable(entry.info))
            return failure(error_access_denied);
        if (!directory_writable(disk, parent)) return failure(error_access_denied);
        if (const disk_change c = disk_remove(disk, entry); !c.ok()) return change_failure(c);
        return success(0);
    };
    return serve_change(disk_op::remove, path, ax, change);
}

bool dos_mkdir(const char *path, std::uint16_t *ax) {
    enter_service();
    const auto change = [](const dos_path &, change_target &t) -> attempt {
        if (!directory_writable(t.disk, t.parent)) return failure(error_access_denied);
        if (t.entry.exists || t.entry.special) return failure(error_access_denied);
        if (!disk_room_for_dir(t.disk)) return failure(error_access_denied);
        if (disk_root_full(t.disk, t.parent)) return failure(error_access_denied);
        if (const disk_change c = disk_mkdir(t.disk, t.entry); !c.ok()) return change_failure(c);
        return success(0);
    };
    return serve_change(disk_op::mkdir, path, ax, change);
}

void discard_open_files() {
    for (file_handle &h : handles) {
        if (!h.used) continue;
        if (h.created) disk_drop_temporary(h.fd, h.temp_path);
        release(h);
    }
}

} // namespace pc
