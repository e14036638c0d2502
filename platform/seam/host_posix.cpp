// The seam's files and folders on a POSIX host. Each call is the one host call asked for:
// with current_dir, the call on a whole path (unlink, rename, mkdir, lstat), the very calls a
// trace of a run has always shown; beneath any other handle its *at form. What only Linux has
// is in host_linux.cpp.
#include "platform/seam/posix.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace pc {

namespace posix {

namespace {

// Each typed error and the host's numbers for it; the first for a kind is the one the host
// usually gives it.
struct native_error {
    host_errc code;
    // The errno value; kept in the error beside the code, so that several numbers of one kind
    // still give their own texts.
    int native;
};

// Searched from the top in both directions, so the order of rows matters. EIO stands twice:
// error_of(EIO) meets the io row first and gives io, while the last row serves
// host_error_of(other), which needs some number to carry.
constexpr native_error native_errors[] = {
    {host_errc::not_found, ENOENT},        {host_errc::exists, EEXIST},
    {host_errc::denied, EACCES},           {host_errc::not_permitted, EPERM},
    {host_errc::not_dir, ENOTDIR},         {host_errc::is_dir, EISDIR},
    {host_errc::not_empty, ENOTEMPTY},     {host_errc::loop, ELOOP},
    {host_errc::cross_device, EXDEV},      {host_errc::no_space, ENOSPC},
    {host_errc::no_space, EDQUOT},         {host_errc::read_only_fs, EROFS},
    {host_errc::would_block, EWOULDBLOCK}, {host_errc::busy, EBUSY},
    {host_errc::interrupted, EINTR},       {host_errc::io, EIO},
    {host_errc::too_many_open, EMFILE},    {host_errc::too_many_open, ENFILE},
    {host_errc::invalid, EINVAL},          {host_errc::unsupported, ENOSYS},
    {host_errc::unsupported, EOPNOTSUPP},  {host_errc::other, EIO},
};

} // namespace

// Looks a host number up by its native column. ENFILE, for one, gives too_many_open with ENFILE
// kept as its number; a number with no row becomes other but keeps its value for the text.
host_error error_of(int native) {
    if (native == 0) return {};
    for (const native_error &e : native_errors)
        if (e.native == native) return {e.code, native};
    return {host_errc::other, native};
}

// Reads errno, so it has to run before another call can overwrite it.
host_error last_error() {
    return error_of(errno);
}

// AT_FDCWD makes an *at call resolve a relative name from the working directory, so current_dir
// can be passed to such a call like an open folder.
int fd_of(host_handle h) {
    return h == current_dir ? AT_FDCWD : static_cast<int>(h);
}

} // namespace posix

using posix::fd_of;
using posix::last_error;

namespace {

// The error of a call that returns -1 on failure.
host_error result(long r) {
    return r < 0 ? last_error() : host_error{};
}

host_time time_of(const timespec &t) {
    return host_time{t.tv_sec, static_cast<std::int32_t>(t.tv_nsec)};
}

// The nanoseconds are passed on unchecked: futimens refuses with EINVAL a value outside 0 to
// 999,999,999 that is not one of its special markers.
timespec timespec_of(const host_time &t) {
    timespec ts{};
    ts.tv_sec = t.seconds;
    ts.tv_nsec = t.nanoseconds;
    return ts;
}

// A link is seen here just when the stat call did not follow it. Pipes, sockets and devices fall
// through to special.
file_kind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return file_kind::file;
    if (S_ISDIR(mode)) return file_kind::dir;
    if (S_ISLNK(mode)) return file_kind::link;
    return file_kind::special;
}

host_info info_from(const struct stat &st) {
    host_info info;
    info.kind = kind_of(st.st_mode);
    info.size = st.st_size;
    info.device = st.st_dev;
    info.inode = st.st_ino;
    info.accessed = time_of(st.st_atim);
    info.modified = time_of(st.st_mtim);
    info.changed = time_of(st.st_ctim);
    // The mask drops the file type and keeps the nine access bits with set-user-ID, set-group-ID
    // and sticky: 0100644 becomes 0644, and the largest result, 07777, fits 16 bits.
    info.permissions = static_cast<std::uint16_t>(st.st_mode & 07777);
    return info;
}

// A byte count, or the error, of a call that moves bytes.
host_error moved(ssize_t n, std::size_t &done) {
    // A failed call returns -1, which would turn into a huge count if cast, so done is 0 then. For
    // a read of a nonzero size, 0 bytes without an error means the end of the file.
    done = n > 0 ? static_cast<std::size_t>(n) : 0;
    return result(n);
}

bool whole_paths(host_handle dir) {
    return dir == current_dir;
}

} // namespace

// Works from the native number rather than the code: ENOSPC and EDQUOT are both no_space but read
// differently.
std::string host_error_text(const host_error &e) {
    return std::strerror(e.native);
}

// The reverse of error_of, for errors the seam raises itself: no_space gives ENOSPC, since its row
// comes before EDQUOT's.
host_error host_error_of(host_errc code) {
    if (code == host_errc::none) return {};
    for (const posix::native_error &e : posix::native_errors)
        if (e.code == code) return {code, e.native};
    // Reached by a code without a row, and the result then reads as success; a new host_errc
    // therefore needs a row in the table.
    return {};
}

host_error open_at(host_handle dir, const std::string &name, const open_flags &flags,
                   host_handle &out) {
    // Close-on-exec is set in the open itself, so no other thread can start a program in between
    // that inherits the descriptor.
    int how = O_CLOEXEC;
    switch (flags.access) {
    case file_access::read: how |= O_RDONLY; break;
    case file_access::write: how |= O_WRONLY; break;
    case file_access::read_write: how |= O_RDWR; break;
    case file_access::place: how |= posix::place_flag(); break;
    }
    if (flags.create) how |= O_CREAT;
    if (flags.exclusive) how |= O_EXCL;
    if (flags.append) how |= O_APPEND;
    if (flags.directory) how |= O_DIRECTORY;
    if (flags.no_follow) how |= O_NOFOLLOW;
    if (flags.non_blocking) how |= O_NONBLOCK;
    // openat reads its mode argument when O_CREAT is given, and the process's umask then takes
    // bits away: 0666 under a umask of 022 makes a file of 0644.
    const int fd = flags.create ? ::openat(fd_of(dir), name.c_str(), how, flags.permissions)
                                : ::openat(fd_of(dir), name.c_str(), how);
    out = fd >= 0 ? posix::handle_of(fd) : no_handle;
    return result(fd);
}

host_error close_handle(host_handle h) {
    return result(::close(fd_of(h)));
}

// May move fewer bytes than asked, and a signal can end it as interrupted; nothing is retried
// here, so a caller that needs the full size loops on done.
host_error read_some(host_handle h, void *data, std::size_t size, std::size_t &done) {
    return moved(::read(fd_of(h), data, size), done);
}

// pread neither uses nor moves the handle's own position, so it can be mixed with read_some.
host_error read_some_at(host_handle h, std::int64_t offset, void *data, std::size_t size,
                        std::size_t &done) {
    return moved(::pread(fd_of(h), data, size, offset), done);
}

host_error write_some(host_handle h, const void *data, std::size_t size, std::size_t &done) {
    return moved(::write(fd_of(h), data, size), done);
}

// On Linux a handle opened with append writes at the end of the file whatever offset is given.
host_error write_some_at(host_handle h, std::int64_t offset, const void *data, std::size_t size,
                         std::size_t &done) {
    return moved(::pwrite(fd_of(h), data, size, offset), done);
}

host_error info_of(host_handle h, host_info &info) {
    struct stat st {};
    if (::fstat(fd_of(h), &st) != 0) return last_error();
    info = info_from(st);
    return {};
}

// On failure info is left as it was, since it is filled after the call has succeeded.
host_error info_at(host_handle dir, const std::string &name, links link, host_info &info) {
    struct stat st {};
    const bool follow = link == links::follow;
    int r = 0;
    if (whole_paths(dir))
        r = follow ? ::stat(name.c_str(), &st) : ::lstat(name.c_str(), &st);
    else
        r = ::fstatat(fd_of(dir), name.c_str(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW);
    if (r != 0) return last_error();
    info = info_from(st);
    return {};
}

host_error check_access_at(host_handle dir, const std::string &name, access_check check) {
    // Any check but run asks merely whether the name exists. Both calls below judge by the real
    // user and group ids, not the effective ones.
    const int mode = check == access_check::run ? X_OK : F_OK;
    if (whole_paths(dir)) return result(::access(name.c_str(), mode));
    return result(::faccessat(fd_of(dir), name.c_str(), mode, 0));
}

host_error rename_at(host_handle from_dir, const std::string &from, host_handle to_dir,
                     const std::string &to, rename_mode mode) {
    // Handled first because plain rename and renameat would silently replace an existing target;
    // here that case fails with exists.
    if (mode == rename_mode::no_replace)
        return result(
            posix::rename_no_replace(fd_of(from_dir), from.c_str(), fd_of(to_dir), to.c_str()));
    // The plain call fits when both sides are whole paths. With one side beneath a folder,
    // renameat serves, and fd_of turns the other side's current_dir into AT_FDCWD.
    if (whole_paths(from_dir) && whole_paths(to_dir))
        return result(::rename(from.c_str(), to.c_str()));
    return result(::renameat(fd_of(from_dir), from.c_str(), fd_of(to_dir), to.c_str()));
}

host_error link_at(host_handle from_dir, const std::string &from, host_handle to_dir,
                   const std::string &to) {
    if (whole_paths(from_dir) && whole_paths(to_dir))
        return result(::link(from.c_str(), to.c_str()));
    return result(::linkat(fd_of(from_dir), from.c_str(), fd_of(to_dir), to.c_str(), 0));
}

// The target is stored as text and is not looked up, so it may name nothing; a relative one is
// later resolved from the folder holding the link.
host_error symlink_at(const std::string &target, host_handle dir, const std::string &name) {
    return result(::symlinkat(target.c_str(), fd_of(dir), name.c_str()));
}

host_error read_link_at(host_handle dir, const std::string &name, std::string &target) {
    char text[PATH_MAX];
    const ssize_t n = whole_paths(dir) ? ::readlink(name.c_str(), text, sizeof text)
                                       : ::readlinkat(fd_of(dir), name.c_str(), text, sizeof text);
    if (n < 0) return last_error();
    // A target as long as the buffer may go on beyond it: no whole target was read.
    if (static_cast<std::size_t>(n) >= sizeof text) return posix::error_of(ENAMETOOLONG);
    // readlink writes no terminating NUL, so the length has to come from its return value.
    target.assign(text, static_cast<std::size_t>(n));
    return {};
}

host_error remove_at(host_handle dir, const std::string &name, remove_kind kind) {
    const bool folder = kind == remove_kind::empty_dir;
    if (whole_paths(dir)) return result(folder ? ::rmdir(name.c_str()) : ::unlink(name.c_str()));
    return result(::unlinkat(fd_of(dir), name.c_str(), folder ? AT_REMOVEDIR : 0));
}

host_error make_dir_at(host_handle dir, const std::string &name, std::uint16_t permissions) {
    if (whole_paths(dir)) return result(::mkdir(name.c_str(), permissions));
    return result(::mkdirat(fd_of(dir), name.c_str(), permissions));
}

host_error set_times(host_handle h, const host_time &accessed, const host_time &modified) {
    // futimens takes the access time first and the modification time second.
    const timespec times[2] = {timespec_of(accessed), timespec_of(modified)};
    return result(::futimens(fd_of(h), times));
}

host_error set_permissions(host_handle h, std::uint16_t permissions) {
    return result(::fchmod(fd_of(h), permissions));
}

// Follows a link at the name and changes the file it points to, in both forms.
host_error set_permissions_at(host_handle dir, const std::string &name, std::uint16_t permissions) {
    if (whole_paths(dir)) return result(::chmod(name.c_str(), permissions));
    return result(::fchmodat(fd_of(dir), name.c_str(), permissions, 0));
}

host_error sync_file(host_handle h) {
    return result(::fsync(fd_of(h)));
}

// Also lengthens: a size beyond the present end adds bytes that read as zeros.
host_error truncate_file(host_handle h, std::int64_t size) {
    return result(::ftruncate(fd_of(h), size));
}

host_error lock_exclusive(host_handle h) {
    // LOCK_NB makes a lock held elsewhere fail at once as would_block instead of waiting. The lock
    // belongs to the open file description, so it lasts until the last descriptor sharing it
    // closes or it is unlocked.
    return result(::flock(fd_of(h), LOCK_EX | LOCK_NB));
}

host_error volume_at(host_handle dir, const std::string &name, host_volume &volume) {
    struct statvfs fs {};
    if (whole_paths(dir)) {
        if (::statvfs(name.c_str(), &fs) != 0) return last_error();
    } else {
        // statvfs has no *at form, so the name is opened as a mere place, which needs no read
        // permission on it, and the file system is asked through that descriptor.
        const int fd = ::openat(fd_of(dir), name.c_str(), posix::place_flag() | O_CLOEXEC);
        if (fd < 0) return last_error();
        const int r = ::fstatvfs(fd, &fs);
        // Taken before close, which may change errno; it means something just when r is not 0.
        const host_error e = last_error();
        ::close(fd);
        if (r != 0) return e;
    }
    // Block counts are in units of f_frsize; f_bsize stands in where that is 0. With a unit of
    // 4096, 1000 available blocks give 4,096,000 bytes.
    const std::int64_t unit = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
    // f_bavail leaves out the blocks reserved for privileged users, so it can be less than all
    // that is free. The cast makes the multiplication 64-bit.
    volume.available_bytes = static_cast<std::int64_t>(fs.f_bavail) * unit;
    volume.total_bytes = static_cast<std::int64_t>(fs.f_blocks) * unit;
    volume.read_only = (fs.f_flag & ST_RDONLY) != 0;
    return {};
}

host_error real_path_at(host_handle dir, const std::string &name, std::string &resolved) {
    std::string path = name;
    if (!whole_paths(dir)) {
        // realpath has no *at form, so the folder's present path replaces name here and name is
        // joined after it: a folder at /srv/disk and the name a/b give /srv/disk/a/b. The path is
        // a snapshot: a folder renamed before realpath runs is not followed.
        if (const host_error e = path_of_handle(dir, path)) return e;
        path += "/" + name;
    }
    char text[PATH_MAX];
    // Resolves links, "." and "..", and fails if a part of the path does not exist; resolved then
    // stays unchanged.
    if (::realpath(path.c_str(), text) == nullptr) return last_error();
    resolved = text;
    return {};
}

std::string temp_folder() {
    const char *tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

host_error make_temp_dir(std::string &pattern) {
    // mkdtemp needs a pattern ending in XXXXXX and overwrites those letters in the caller's
    // string, which then holds the name of the folder made, open to its owner alone.
    return ::mkdtemp(pattern.data()) == nullptr ? last_error() : host_error{};
}

// Accepts a name that stays one step beneath its folder: "a.img" passes, "..", "a/b" and the empty
// name do not. A backslash is an ordinary character here.
bool plain_host_name(const std::string &name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool path_separator(char c) {
    return c == '/';
}

// Gives null on failure, with the reason left in errno; the caller closes the stream.
std::FILE *open_stream(const std::string &path, const char *mode) {
    return std::fopen(path.c_str(), mode);
}

} // namespace pc
