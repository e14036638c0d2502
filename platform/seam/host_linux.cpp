// The calls of the seam that only Linux has, in one place, so that a port knows what to
// replace: the listing read straight from the kernel (getdents64) and its file systems'
// magic numbers (fstatfs), the rename that replaces nothing (renameat2), the sync of one file
// system (syncfs), the path of an open handle (/proc/self/fd), the handle that only names a
// place (O_PATH), the pipe made closed-on-exec in one call (pipe2), and the coarse clock
// (CLOCK_REALTIME_COARSE), and the running program's own path (/proc/self/exe).
#include "platform/seam/clock.h"
#include "platform/seam/posix.h"
#include "platform/seam/processes.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <string_view>
#include <sys/vfs.h>
#include <unistd.h>

namespace pc {

namespace posix {

int place_flag() {
    return O_PATH;
}

int rename_no_replace(int from_dir, const char *from, int to_dir, const char *to) {
    return ::renameat2(from_dir, from, to_dir, to, RENAME_NOREPLACE);
}

int close_on_exec_pipe(int fds[2]) {
    return ::pipe2(fds, O_CLOEXEC);
}

} // namespace posix

namespace {

// The file systems that fill a listing call as far as the entries go: ext2/3/4, tmpfs, XFS
// and Btrfs, by their magic numbers.
bool fills_listings(long type) {
    constexpr long ext = 0xEF53, tmpfs = 0x01021994, xfs = 0x58465342, btrfs = 0x9123683E;
    return type == ext || type == tmpfs || type == xfs || type == btrfs;
}

// The longest entry a listing call gives: its header and a name of 255 bytes with its NUL,
// rounded up to 8.
constexpr std::size_t longest_entry = (offsetof(struct dirent64, d_name) + 256 + 7) / 8 * 8;

} // namespace

host_error list_dir(host_handle dir, bool whole, std::vector<std::string> &names) {
    alignas(struct dirent64) char buffer[32768];
    ssize_t n = 0;
    while ((n = ::getdents64(posix::fd_of(dir), buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < n;) {
            const auto *e = reinterpret_cast<const struct dirent64 *>(buffer + at);
            const std::string_view name(e->d_name);
            if (name != "." && name != "..") names.emplace_back(name);
            at += e->d_reclen;
        }
        // Where another entry would still have fitted, the folder has ended: the call that
        // would say so is not made.
        if (whole && static_cast<std::size_t>(n) + longest_entry <= sizeof buffer) break;
    }
    return n < 0 ? posix::last_error() : host_error{};
}

bool listings_filled(host_handle dir) {
    struct statfs fs {};
    return ::fstatfs(posix::fd_of(dir), &fs) == 0 && fills_listings(static_cast<long>(fs.f_type));
}

host_error sync_file_system(host_handle h) {
    return ::syncfs(posix::fd_of(h)) == 0 ? host_error{} : posix::last_error();
}

namespace {

// The path a link of /proc names; not_found where it names none.
host_error path_of_link(const std::string &link, std::string &path) {
    char name[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), name, sizeof name);
    if (n < 0) return posix::last_error();
    // Without /proc, or for a file the kernel cannot name by a path ("pipe:[...]", a path cut
    // short), there is no path to give.
    if (n == 0 || static_cast<std::size_t>(n) >= sizeof name || name[0] != '/')
        return host_error_of(host_errc::not_found);
    path.assign(name, static_cast<std::size_t>(n));
    return {};
}

} // namespace

host_error path_of_handle(host_handle h, std::string &path) {
    return path_of_link("/proc/self/fd/" + std::to_string(posix::fd_of(h)), path);
}

std::string program_folder() {
    std::string program;
    if (path_of_link("/proc/self/exe", program)) return ".";
    return program.substr(0, program.rfind('/'));
}

host_time coarse_time_now() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return host_time{now.tv_sec, static_cast<std::int32_t>(now.tv_nsec)};
}

} // namespace pc
