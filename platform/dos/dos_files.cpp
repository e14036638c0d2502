// DOS file services on host directories. Each service resolves its path, counts as a disk
// access, meets the critical errors a PC would raise (an empty drive, a write-protected disk,
// a --fault, a host I/O error) through the interrupt 24h handler, and only then touches the
// host. Host errors become DOS error codes here, once.
//
// A created file is written under a hidden temporary name beside its target and takes the
// target's name when it is closed, so that a run killed part-way never leaves a half-written
// file under the file's own name.
#include "platform/dos/dos_names.h"
#include "platform/machine/machine.h"
#include "platform/dos/memory.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace pc {

namespace {

constexpr std::uint16_t error_too_many_open_files = 4;
constexpr std::uint16_t error_access_denied = 5;
constexpr std::uint16_t error_invalid_handle = 6;
constexpr std::uint16_t error_invalid_access = 12;
constexpr std::uint16_t error_general_failure = 31;

constexpr std::uint8_t critical_write_protect = 0;
constexpr std::uint8_t critical_not_ready = 2;
constexpr std::uint8_t critical_write_fault = 10;
constexpr std::uint8_t critical_read_fault = 11;

// DOS reports a failed critical error as extended error 19 + the critical code.
constexpr std::uint16_t critical_to_error(std::uint8_t code) {
    return static_cast<std::uint16_t>(19 + code);
}

constexpr int first_handle = 5; // 0 to 4 are the standard devices
constexpr int handle_count = 20;

struct file_handle {
    bool used = false;
    std::string dos_path; // canonical, for faults and the trace
    int drive = 0;
    disk_state *disk = nullptr;
    int fd = -1;           // host descriptor: the temporary file of a created one (read and
                           // write), else the file for reading, or -1 when opened write-only
    bool created = false;  // made by 3Ch: fd is the temporary file
    bool readable = false; // opened with read access
    bool writable = false; // opened with write access
    int write_fd = -1;     // an opened file's descriptor for writing, made at its first write
    std::string host_path; // the file's own host path
    std::string temp_path; // where a created file is written until it is closed
    std::uint32_t attributes = 0;
    off_t pos = 0;
};

std::array<file_handle, handle_count> handles;
unsigned temp_serial = 0;

// The outcome of one try at a service: done (with carry and AX), or a critical error.
struct attempt {
    bool done = true;
    bool ok = false;
    std::uint16_t ax = 0;
    int critical = -1; // the critical error code this try met, or -1
};

attempt success(std::uint16_t ax) {
    return attempt{true, true, ax, -1};
}
attempt failure(std::uint16_t error) {
    return attempt{true, false, error, -1};
}
attempt critical_error(std::uint8_t code) {
    return attempt{false, false, 0, code};
}

// What a host error means to DOS.
attempt host_error(int err, bool writing) {
    switch (err) {
    case EROFS: return critical_error(critical_write_protect);
    case EIO: return critical_error(writing ? critical_write_fault : critical_read_fault);
    case ENOENT: return failure(error_file_not_found);
    case ENOTDIR: return failure(error_path_not_found);
    case EMFILE:
    case ENFILE: return failure(error_too_many_open_files);
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ENOSPC:
    case EDQUOT: return failure(error_access_denied);
    default: return failure(error_general_failure);
    }
}

bool owner_writable(const struct stat &st) {
    return (st.st_mode & S_IWUSR) != 0;
}
bool owner_readable(const struct stat &st) {
    return (st.st_mode & S_IRUSR) != 0;
}

// Runs one service: a try, and while it meets critical errors, the handler's answer. Retry
// tries again; Ignore lets the call go on as if the access had worked (ignored() says what
// the call then returns); Fail (and Abort) fail the call with the critical error's code.
template <class Try, class Ignored>
bool serve(disk_op op, const std::string &dos_path, int drive, bool writing, std::uint16_t *ax,
           Try try_once, Ignored ignored) {
    for (;;) {
        const int fault = disk_access(op, dos_path);
        attempt a = fault >= 0 ? critical_error(static_cast<std::uint8_t>(fault)) : try_once();
        if (a.done) {
            *ax = a.ax;
            return a.ok;
        }
        const auto code = static_cast<std::uint8_t>(a.critical);
        const std::uint8_t answer = raise_critical(code, drive, writing);
        if (answer == int24_retry) continue;
        if (answer == int24_ignore)
            a = ignored(code);
        else
            a = failure(critical_to_error(code));
        *ax = a.ax;
        return a.ok;
    }
}

// The failure an ignored path service reports: it could not be done.
attempt path_ignored(std::uint8_t code) {
    return failure(critical_to_error(code));
}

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

// A path as a service got it: its canonical form, or the error that it cannot name anything.
struct located {
    dos_path path;
    std::uint16_t error = 0;
};

located locate(const char *path) {
    located l;
    l.error = canonical_path(path, l.path);
    return l;
}

std::string temp_name(const std::string &dir) {
    // A leading dot makes the name no DOS name, so the half-written file is never seen.
    return dir + "/.kzp~" + std::to_string(getpid()) + "." + std::to_string(++temp_serial);
}

bool commit(file_handle &h) {
    if ((h.attributes & 0x01) != 0) fchmod(h.fd, 0444);
    close(h.fd);
    h.fd = -1;
    if (rename(h.temp_path.c_str(), h.host_path.c_str()) != 0) {
        unlink(h.temp_path.c_str());
        return false;
    }
    return true;
}

// The file's size as DOS sees it through the handle: what has been written so far for a
// created file, the host file's otherwise.
std::int64_t file_size(const file_handle &h) {
    struct stat st {};
    const int fd = h.fd >= 0 ? h.fd : h.write_fd;
    if (fd >= 0 ? fstat(fd, &st) != 0 : stat(h.host_path.c_str(), &st) != 0) return 0;
    return st.st_size;
}

void release(file_handle &h) {
    if (h.fd >= 0) close(h.fd);
    if (h.write_fd >= 0) close(h.write_fd);
    h = file_handle{};
}

// Where a service that changes the disk works: the disk in the drive, the host directory
// that holds the last name, and what stands there under that name.
struct change_target {
    disk_state *disk = nullptr;
    std::string parent;
    host_entry entry;
};

// The checks every such service makes first, in DOS's order: a disk in the drive, one that is
// not write-protected, a name to work on, the directories on the way to it. False, with the
// outcome in stop, when the service cannot go on.
bool find_target(const dos_path &path, int drive, change_target &t, attempt &stop) {
    t.disk = disk_in(drive);
    if (t.disk == nullptr) return (stop = critical_error(critical_not_ready)), false;
    if (disk_protected(t.disk)) return (stop = critical_error(critical_write_protect)), false;
    if (path.names.empty()) return (stop = failure(error_access_denied)), false;
    if (const auto e = resolve_parent(disk_root(t.disk), path, t.parent); e != 0)
        return (stop = failure(e)), false;
    t.entry = find_entry(disk_root(t.disk), t.parent, path.names.back());
    return true;
}

} // namespace

bool dos_open(const char *path, std::uint8_t access, std::uint16_t *ax) {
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
            if (const auto e = resolve_parent(disk_root(disk), l.path, parent); e != 0)
                return failure(e);
            const host_entry entry = find_entry(disk_root(disk), parent, l.path.names.back());
            if (!entry.exists) return failure(error_file_not_found);
            if (S_ISDIR(entry.st.st_mode)) return failure(error_access_denied);
            // DOS's read-only attribute is the owner's write bit, whoever runs the program.
            if (mode != 0 && !owner_writable(entry.st)) return failure(error_access_denied);
            if (mode != 1 && !owner_readable(entry.st)) return failure(error_access_denied);
            const int slot = free_handle();
            if (slot < 0) return failure(error_too_many_open_files);
            // A write-only handle gets its host descriptor at its first write, as every writing
            // one does, so that opening for writing on a write-protected disk works as on DOS.
            int fd = -1;
            if (mode != 1) {
                fd = ::open(entry.path.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0) return host_error(errno, false);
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
            return success(static_cast<std::uint16_t>(slot));
        },
        path_ignored);
}

bool dos_create(const char *path, std::uint16_t attributes, std::uint16_t *ax) {
    located l = locate(path);
    if (l.error != 0) return (*ax = l.error), false;
    const int drive = l.path.drive;
    return serve(
        disk_op::create, l.path.text(), drive, true, ax,
        [&]() -> attempt {
            change_target t;
            if (attempt stop; !find_target(l.path, drive, t, stop)) return stop;
            disk_state *disk = t.disk;
            const std::string &parent = t.parent;
            const host_entry &entry = t.entry;
            if (!directory_writable(parent)) return failure(error_access_denied);
            if (entry.exists && (S_ISDIR(entry.st.st_mode) || !owner_writable(entry.st)))
                return failure(error_access_denied);
            const int slot = free_handle();
            if (slot < 0) return failure(error_too_many_open_files);
            const std::string temp = temp_name(parent);
            const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) return host_error(errno, true);
            // DOS cuts the old file to length 0 at once, so its bytes are free from now on.
            if (entry.exists) disk_take(disk, -static_cast<std::int64_t>(entry.st.st_size));
            file_handle &h = handles[static_cast<std::size_t>(slot)];
            h = file_handle{};
            h.used = true;
            h.dos_path = l.path.text();
            h.drive = drive;
            h.disk = disk;
            h.fd = fd;
            h.created = true;
            h.readable = true;
            h.writable = true;
            h.host_path =
                entry.path; // an existing file keeps its host name, a new one is upper case
            h.temp_path = temp;
            h.attributes = attributes;
            return success(static_cast<std::uint16_t>(slot));
        },
        path_ignored);
}

bool dos_close(std::uint16_t handle, std::uint16_t *ax) {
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
    file_handle *h = handle_of(handle);
    if (h == nullptr) return (*ax = error_invalid_handle), false;
    if (!h->readable) return (*ax = error_access_denied), false;
    return serve(
        disk_op::read, h->dos_path, h->drive, false, ax,
        [&]() -> attempt {
            // DOS moves the bytes within the buffer's segment: past offset FFFFh it wraps to 0.
            std::uint16_t done = 0;
            while (done < count) {
                const far_ptr at{static_cast<std::uint16_t>(buffer.off + done), buffer.seg};
                std::uint8_t *dest = memory_at(at);
                if (dest == nullptr) break;
                std::size_t want = count - done;
                const std::size_t to_wrap = 0x10000u - at.off;
                if (want > to_wrap) want = to_wrap;
                if (want > memory_room(at)) want = memory_room(at);
                const ssize_t n = pread(h->fd, dest, want, h->pos);
                if (n < 0) {
                    if (errno == EINTR) continue;
                    if (done > 0) break;
                    return host_error(errno, false);
                }
                if (n == 0) break;
                done = static_cast<std::uint16_t>(done + n);
                h->pos += n;
            }
            return success(done);
        },
        [](std::uint8_t) { return success(0); });
}

bool dos_write(std::uint16_t handle, far_ptr buffer, std::uint16_t count, std::uint16_t *ax) {
    file_handle *h = handle_of(handle);
    if (h == nullptr) return (*ax = error_invalid_handle), false;
    if (!h->writable) return (*ax = error_access_denied), false;
    return serve(
        disk_op::write, h->dos_path, h->drive, true, ax,
        [&]() -> attempt {
            if (disk_protected(h->disk)) return critical_error(critical_write_protect);
            if (!h->created && h->write_fd < 0) {
                h->write_fd = ::open(h->host_path.c_str(), O_WRONLY | O_CLOEXEC);
                if (h->write_fd < 0) return host_error(errno, true);
            }
            const int fd = h->created ? h->fd : h->write_fd;
            const std::int64_t size = file_size(*h);
            if (count == 0) {
                // DOS's write of 0 bytes sets the file's length to the position.
                if (ftruncate(fd, h->pos) != 0) return host_error(errno, true);
                if (size > h->pos) disk_take(h->disk, -(size - h->pos));
                return success(0);
            }
            // A full disk gives a short write, as DOS does: no error, fewer bytes. Bytes within
            // the file's length are there already; only those past its end take free space.
            std::size_t allowed = count;
            const std::int64_t free = disk_free(h->disk);
            const std::int64_t inside = size > h->pos ? size - h->pos : 0;
            if (free >= 0 && static_cast<std::int64_t>(allowed) > inside + free)
                allowed = static_cast<std::size_t>(inside + free);
            if (disk_full_now()) allowed = 0;
            const off_t start = h->pos;
            std::uint16_t done = 0;
            while (done < allowed) {
                const far_ptr at{static_cast<std::uint16_t>(buffer.off + done), buffer.seg};
                const std::uint8_t *src = memory_at(at);
                if (src == nullptr) break;
                std::size_t want = allowed - done;
                const std::size_t to_wrap = 0x10000u - at.off;
                if (want > to_wrap) want = to_wrap;
                if (want > memory_room(at)) want = memory_room(at);
                const ssize_t n = pwrite(fd, src, want, h->pos);
                if (n < 0) {
                    if (errno == EINTR) continue;
                    if (errno == ENOSPC || errno == EDQUOT) break;
                    if (done > 0) break;
                    return host_error(errno, true);
                }
                if (n == 0) break;
                done = static_cast<std::uint16_t>(done + n);
                h->pos += n;
            }
            if (start + done > size) disk_take(h->disk, start + done - size);
            return success(done);
        },
        [](std::uint8_t) { return success(0); });
}

bool dos_seek(std::uint16_t handle, std::uint8_t method, std::int32_t offset,
              std::uint32_t *dx_ax) {
    file_handle *h = handle_of(handle);
    if (h == nullptr) return (*dx_ax = error_invalid_handle), false;
    off_t base = 0;
    if (method == 1) {
        base = h->pos;
    } else if (method == 2) {
        base = file_size(*h);
    } else if (method != 0) {
        return (*dx_ax = 1), false; // invalid function
    }
    const off_t to = base + offset;
    if (to < 0) return (*dx_ax = 0x19), false; // seek error
    h->pos = to;
    *dx_ax = static_cast<std::uint32_t>(to);
    return true;
}

bool dos_delete(const char *path, std::uint16_t *ax) {
    located l = locate(path);
    if (l.error != 0) return (*ax = l.error), false;
    const int drive = l.path.drive;
    return serve(
        disk_op::remove, l.path.text(), drive, true, ax,
        [&]() -> attempt {
            change_target t;
            if (attempt stop; !find_target(l.path, drive, t, stop)) return stop;
            disk_state *disk = t.disk;
            const std::string &parent = t.parent;
            const host_entry &entry = t.entry;
            if (!entry.exists) return failure(error_file_not_found);
            if (S_ISDIR(entry.st.st_mode) || !owner_writable(entry.st))
                return failure(error_access_denied);
            if (!directory_writable(parent)) return failure(error_access_denied);
            if (unlink(entry.path.c_str()) != 0) return host_error(errno, true);
            disk_take(disk, -static_cast<std::int64_t>(entry.st.st_size));
            return success(0);
        },
        path_ignored);
}

bool dos_mkdir(const char *path, std::uint16_t *ax) {
    located l = locate(path);
    if (l.error != 0) return (*ax = l.error), false;
    const int drive = l.path.drive;
    return serve(
        disk_op::mkdir, l.path.text(), drive, true, ax,
        [&]() -> attempt {
            change_target t;
            if (attempt stop; !find_target(l.path, drive, t, stop)) return stop;
            if (!directory_writable(t.parent)) return failure(error_access_denied);
            if (t.entry.exists) return failure(error_access_denied);
            if (::mkdir(t.entry.path.c_str(), 0777) != 0) return host_error(errno, true);
            return success(0);
        },
        path_ignored);
}

void discard_open_files() {
    for (file_handle &h : handles) {
        if (!h.used) continue;
        if (h.created) {
            close(h.fd);
            h.fd = -1;
            unlink(h.temp_path.c_str());
        }
        release(h);
    }
}

// Not served yet: "invalid function" (1), as a DOS without these services answers.
bool dos_get_free_space(std::uint8_t, std::uint16_t *ax, std::uint16_t *, std::uint16_t *,
                        std::uint16_t *) {
    *ax = 0xFFFF;
    return false;
}
bool dos_find_first(const char *, std::uint16_t, find_data *, std::uint16_t *ax) {
    *ax = 1;
    return false;
}
bool dos_rename(const char *, const char *, std::uint16_t *ax) {
    *ax = 1;
    return false;
}

} // namespace pc
