#include "platform/host/file_io.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace pc {

namespace {

bool links_refused = false; // --no-links

template <class Io, class Byte> bool whole(int fd, Byte *bytes, std::size_t size, Io io) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = io(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

bool read_all(int fd, void *data, std::size_t size) {
    return whole(fd, static_cast<char *>(data), size, ::read);
}

bool write_all(int fd, const void *data, std::size_t size) {
    return whole(fd, static_cast<const char *>(data), size, ::write);
}

bool copy_file(const std::string &from, const std::string &to) {
    return copy_file_at(from, AT_FDCWD, to);
}

bool copy_file_at(const std::string &from, int dir_fd, const std::string &to) {
    // Neither a link (whose target may lie anywhere) is followed nor a special file opened for
    // its bytes: a FIFO would wait for a writer, a device never end. Opened without waiting,
    // the file is copied only if it is a plain one.
    const int in = open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st {};
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        errno = EACCES;
        return false;
    }
    const int out =
        openat(dir_fd, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = out >= 0;
    char buffer[65536];
    while (ok) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = write_all(out, buffer, static_cast<std::size_t>(n));
    }
    if (ok) {
        const timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(out, times);
        ok = fchmod(out, st.st_mode & 07777) == 0;
    }
    if (out >= 0) ok = fsync(out) == 0 && ok;
    const int error = errno;
    if (out >= 0) ok = close(out) == 0 && ok;
    close(in);
    if (!ok) errno = error;
    return ok;
}

std::optional<std::string> link_target(const std::string &path) {
    std::string target(PATH_MAX, '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return std::nullopt;
    target.resize(static_cast<std::size_t>(n));
    return target;
}

bool copy_link(const std::string &from, const std::string &to) {
    return copy_link_at(from, AT_FDCWD, to);
}

bool copy_link_at(const std::string &from, int dir_fd, const std::string &to) {
    const std::optional<std::string> target = link_target(from);
    return target && symlinkat(target->c_str(), dir_fd, to.c_str()) == 0;
}

namespace {

// Directories resolved and held open, by their resolved path, until a lock takes them.
struct held_dir {
    int fd = -1;
    dev_t dev = 0;
};
std::map<std::string, held_dir> held;

} // namespace

bool resolve_host_path(const std::string &path, std::string &resolved, struct stat &st) {
    // A directory is opened as one, so that the descriptor can serve its lock later; anything
    // else only as a place.
    bool directory = true;
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        directory = false;
        fd = open(path.c_str(), O_PATH | O_CLOEXEC);
    }
    if (fd < 0) return false;
    char name[PATH_MAX];
    const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name, sizeof name);
    const bool found = fstat(fd, &st) == 0;
    bool named = false;
    if (found && n > 0 && static_cast<std::size_t>(n) < sizeof name && name[0] == '/') {
        resolved.assign(name, static_cast<std::size_t>(n));
        named = true;
    } else if (found && realpath(path.c_str(), name) != nullptr) {
        // Without /proc, the C library walks the path.
        resolved = name;
        named = true;
    }
    if (!named || !directory) {
        close(fd);
        return named;
    }
    std::string key = resolved;
    if (key.size() > 1 && key.back() == '/') key.pop_back();
    held_dir &h = held[key];
    if (h.fd >= 0) close(h.fd);
    h = held_dir{fd, st.st_dev};
    return true;
}

int take_held_dir(const std::string &root, dev_t &dev) {
    const auto at = held.find(root);
    if (at == held.end()) return -1;
    const int fd = at->second.fd;
    dev = at->second.dev;
    held.erase(at);
    return fd;
}

void drop_held_dirs() {
    for (const auto &[root, h] : held) close(h.fd);
    held.clear();
}

namespace {

// File systems whose listing call fills the buffer as far as the entries go, stopping short
// only at the end of the directory: ext2/3/4, tmpfs, XFS and Btrfs. Others (FUSE, network
// file systems) may hand a listing out in pieces of their own.
bool fills_listings(long type) {
    constexpr long ext = 0xEF53, tmpfs = 0x01021994, xfs = 0x58465342, btrfs = 0x9123683E;
    return type == ext || type == tmpfs || type == xfs || type == btrfs;
}

// Whether a device's file system fills its listings, asked of the host once per device.
bool device_fills_listings(int fd, dev_t device) {
    static std::map<dev_t, bool> known;
    const auto at = known.find(device);
    if (at != known.end()) return at->second;
    struct statfs fs {};
    const bool fills = fstatfs(fd, &fs) == 0 && fills_listings(static_cast<long>(fs.f_type));
    known[device] = fills;
    return fills;
}

// The longest entry a listing call gives: its header and a name of 255 bytes with its NUL,
// rounded up to 8.
constexpr std::size_t longest_entry = (offsetof(struct dirent64, d_name) + 256 + 7) / 8 * 8;

} // namespace

std::vector<std::string> host_names_in(const std::string &dir) {
    std::vector<std::string> names;
    host_list(dir, nullptr, names);
    return names;
}

namespace {

// The names in the directory open at fd, which it closes; whole: the file system fills each
// listing call as far as the entries go.
bool list_and_close(int fd, bool whole, std::vector<std::string> &names) {
    alignas(struct dirent64) char buffer[32768];
    ssize_t n = 0;
    while ((n = getdents64(fd, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < n;) {
            const auto *e = reinterpret_cast<const struct dirent64 *>(buffer + at);
            const std::string_view name(e->d_name);
            if (name != "." && name != "..") names.emplace_back(name);
            at += e->d_reclen;
        }
        // Where another entry would still have fitted, the directory has ended: the call that
        // would say so is not made.
        if (whole && static_cast<std::size_t>(n) + longest_entry <= sizeof buffer) break;
    }
    close(fd);
    return n >= 0;
}

} // namespace

bool host_list(const std::string &dir, const dev_t *device, std::vector<std::string> &names) {
    names.clear();
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    return list_and_close(fd, device != nullptr && device_fills_listings(fd, *device), names);
}

std::vector<std::string> host_names_at(int dir_fd, const std::string &name) {
    std::vector<std::string> names;
    const int fd = openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) list_and_close(fd, false, names);
    return names;
}

int host_rename_new(const std::string &from, const std::string &to) {
    return renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
}

int host_pid() {
    static const int pid = getpid();
    return pid;
}

int host_link(const std::string &from, const std::string &to) {
    if (links_refused) return errno = EPERM, -1;
    return link(from.c_str(), to.c_str());
}

void refuse_host_links(bool refused) {
    links_refused = refused;
}

} // namespace pc
