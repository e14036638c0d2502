// The host's files and folders as platform/ reaches them, private to platform/. Every call
// names its file by a folder handle and a name relative to it, the *at form, so that a path
// is resolved beneath a disk's root one folder at a time and another host needs no other
// shape; current_dir takes whole paths instead (absolute, or from the current directory).
// Each call is the one host call that does it (the canonical path but, which the C library
// walks name by name), and a call that fails says why in a host_error.
#pragma once

#include "platform/seam/clock.h"
#include "platform/seam/errors.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pc {

// An open file or folder of the host, or a place (a folder opened only to name what lies
// beneath it, or a file only to learn what it is).
enum class host_handle : std::intptr_t {};
constexpr host_handle no_handle{-1};
// Not a folder: a name given with it is a whole path.
constexpr host_handle current_dir{-100};
// Whether h is a handle an open call gave (and close_handle takes back).
constexpr bool is_open(host_handle h) {
    return static_cast<std::intptr_t>(h) >= 0;
}

enum class file_kind : std::uint8_t {
    none,    // nothing there
    file,    // a plain file
    dir,     // a folder
    link,    // a symbolic link, when the call did not follow it
    special, // a FIFO, a device or a socket: never DOS's to see, never opened for its bytes
};

// The permission bits of host_info: the owner's read, write and search (or run).
constexpr std::uint16_t owner_read = 0400;
constexpr std::uint16_t owner_write = 0200;
constexpr std::uint16_t owner_search = 0100;

// What the host says of a file, a folder or a link.
struct host_info {
    file_kind kind = file_kind::none;
    std::int64_t size = 0;         // in bytes; a link's is the length of its target text
    std::uint64_t device = 0;      // the file system it lies on
    std::uint64_t inode = 0;       // its number there: one file under two names has one
    host_time accessed;            // last read
    host_time modified;            // last change of its bytes, or of a folder's names
    host_time changed;             // last change of anything about it (a name, a bit)
    std::uint16_t permissions = 0; // the mode's permission bits (07777), the owner's above
};

inline bool owner_may(const host_info &info, std::uint16_t bits) {
    return (info.permissions & bits) == bits;
}

enum class file_access : std::uint8_t {
    read,
    write,
    read_write,
    place, // neither: a folder to name paths beneath, or a file to learn what it is
};

struct open_flags {
    file_access access = file_access::read;
    bool create = false;              // a file is made where none stands
    bool exclusive = false;           // with create: fails with exists where a name stands already
    bool append = false;              // every write goes to the end
    bool directory = false;           // fails with not_dir unless a folder stands there
    bool no_follow = false;           // a link at the name fails with loop (a place: the link
                                      // itself is opened)
    bool non_blocking = false;        // a FIFO or a device is never waited on
    std::uint16_t permissions = 0666; // of a file made, less the process's mask
};

// Opens name beneath dir; out is no_handle when it fails.
host_error open_at(host_handle dir, const std::string &name, const open_flags &flags,
                   host_handle &out);
host_error close_handle(host_handle h);

// One read or write of up to size bytes, done saying how many (0 for a read at the end); at
// offset, or where the handle stands (which it moves on).
host_error read_some(host_handle h, void *data, std::size_t size, std::size_t &done);
host_error read_some_at(host_handle h, std::int64_t offset, void *data, std::size_t size,
                        std::size_t &done);
host_error write_some(host_handle h, const void *data, std::size_t size, std::size_t &done);
host_error write_some_at(host_handle h, std::int64_t offset, const void *data, std::size_t size,
                         std::size_t &done);

// What the host says of an open file, or of the name beneath dir (of a link there itself,
// unless it is followed).
enum class links : std::uint8_t { follow, no_follow };
host_error info_of(host_handle h, host_info &info);
host_error info_at(host_handle dir, const std::string &name, links link, host_info &info);

// Opens name beneath dir for reading only if it is a plain file (link: whether a link at the
// name is followed), without ever waiting: a FIFO would wait for a writer, a device never end.
// info is what the host says of the file opened. Anything else is not opened: invalid, or
// the open's own error; out is no_handle then.
host_error open_plain_file(host_handle dir, const std::string &name, links link, host_handle &out,
                           host_info &info);

// Whether the name beneath dir is there (following a link), or may be run.
enum class access_check : std::uint8_t { exists, run };
host_error check_access_at(host_handle dir, const std::string &name, access_check check);

enum class rename_mode : std::uint8_t {
    replace,    // what stands at to is replaced
    no_replace, // fails with exists where something stands at to (with invalid where the
                // file system cannot tell, unsupported where the host has no such rename)
};
host_error rename_at(host_handle from_dir, const std::string &from, host_handle to_dir,
                     const std::string &to, rename_mode mode = rename_mode::replace);
// A hard link to at the file from (a link there itself, never what it names).
host_error link_at(host_handle from_dir, const std::string &from, host_handle to_dir,
                   const std::string &to);
// A symbolic link name beneath dir whose target text is target.
host_error symlink_at(const std::string &target, host_handle dir, const std::string &name);
// The target text of the link name beneath dir.
host_error read_link_at(host_handle dir, const std::string &name, std::string &target);

enum class remove_kind : std::uint8_t {
    file,      // a file, a link or a special file (not_dir or is_dir for a folder)
    empty_dir, // a folder that holds nothing (not_empty where it holds names)
};
host_error remove_at(host_handle dir, const std::string &name, remove_kind kind);
host_error make_dir_at(host_handle dir, const std::string &name, std::uint16_t permissions);

host_error set_times(host_handle h, const host_time &accessed, const host_time &modified);
host_error set_permissions(host_handle h, std::uint16_t permissions);
host_error set_permissions_at(host_handle dir, const std::string &name, std::uint16_t permissions);

// A file's bytes, and what the host says of it, on the device; every file the file system
// of h holds, likewise.
host_error sync_file(host_handle h);
host_error sync_file_system(host_handle h);
// Cuts or extends the file to size bytes.
host_error truncate_file(host_handle h, std::int64_t size);
// Takes the exclusive lock of h (a folder or a file) without waiting: would_block where
// another open handle holds it. It goes with the handle's close.
host_error lock_exclusive(host_handle h);

// The names in the folder open at dir but "." and "..", appended to names in the order the
// host gives them: read straight from the host in pieces as large as it gives, without the C
// library's own look at the folder. whole: the file system fills each piece as far as the
// names go (listings_filled), so that a piece that comes up short is the last, and the call
// that would say so is not made.
host_error list_dir(host_handle dir, bool whole, std::vector<std::string> &names);
// Whether the file system of the folder open at dir fills each piece of a listing as far as
// the names go, stopping short only at the end (ext2/3/4, tmpfs, XFS and Btrfs); others
// (FUSE, network file systems) may hand a listing out in pieces of their own.
bool listings_filled(host_handle dir);

// The room on the file system that holds name beneath dir (beneath a folder handle, the name
// is opened for it first).
struct host_volume {
    std::int64_t available_bytes = 0; // what an ordinary user may still write
    std::int64_t total_bytes = 0;
    bool read_only = false; // mounted read-only
};
host_error volume_at(host_handle dir, const std::string &name, host_volume &volume);

// The canonical path of name beneath dir, its links and dots resolved, as the C library
// walks it; and the path of the file or folder open at h, as the host names what it opened
// (not_found where the host cannot say).
host_error real_path_at(host_handle dir, const std::string &name, std::string &resolved);
host_error path_of_handle(host_handle h, std::string &path);

// Whether name is, on this host, the plain name of one file in a folder: on Windows no drive
// ("C:x"), no stream ("TOP.DAT:x"), no reserved device name (CON, NUL, COM1, ...), no
// separator and no character Windows refuses or drops; on POSIX any name but "", "." and ".."
// without a '/'.
bool plain_host_name(const std::string &name);

// Whether c separates the names of a path on this host: '/', and on Windows '\' too.
bool path_separator(char c);

// The C library's stream of the file at path, opened in mode (fopen's), or nullptr: the
// host's own form of the path, so that a Windows name outside the code page is reached too.
std::FILE *open_stream(const std::string &path, const char *mode);

// The folder for the host's temporary files ($TMPDIR, else /tmp).
std::string temp_folder();
// Makes a new folder of a unique name from pattern, which ends in XXXXXX: those six take the
// name's own letters, as the folder is made.
host_error make_temp_dir(std::string &pattern);

} // namespace pc
