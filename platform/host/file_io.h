// Host file I/O shared by the journal and the floppy images. Private to platform/.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace pc {

// All of the bytes read or written through fd, as far as the host lets it; false when it
// gives an error or, for a read, the file ends first.
bool read_all(int fd, void *data, std::size_t size);
bool write_all(int fd, const void *data, std::size_t size);

// A new file to (none may stand there) with the bytes, permission bits and times of from, its
// bytes synced: a copy is no link, so its bytes must be there. False when a step fails; what
// was made of to is left for the caller. from must be a plain file: a link is not followed
// and a special file (a FIFO, a device, a socket) not opened (EACCES).
bool copy_file(const std::string &from, const std::string &to);
// The same, to being a name in the folder open at dir_fd.
bool copy_file_at(const std::string &from, int dir_fd, const std::string &to);
// A new link to with the target text of the link from: the link itself, never what it names.
bool copy_link(const std::string &from, const std::string &to);
bool copy_link_at(const std::string &from, int dir_fd, const std::string &to);
// The target text of the link at path; nothing when it is none.
std::optional<std::string> link_target(const std::string &path);

// The canonical form of path (its links and dots resolved, as realpath gives it) and what stat
// says of it: the kernel names the file it opened, in four calls however deep the path. A
// directory's descriptor is held for its lock (take_held_dir, by the resolved path without a
// trailing slash), and those not taken are closed by drop_held_dirs.
bool resolve_host_path(const std::string &path, std::string &resolved, struct stat &st);
// The held descriptor of a resolved directory, now the caller's, and its device; -1 when none.
int take_held_dir(const std::string &root, dev_t &dev);
void drop_held_dirs();

// The names in a directory but "." and "..", in the order the host gives them; empty when it
// cannot be read. Read straight into a buffer, without the C library's own look at the folder.
std::vector<std::string> host_names_in(const std::string &dir);
// The same into names, false when the directory could not be read to its end. device, when
// the caller knows the directory's: its file system is asked once whether a listing that
// comes up short has ended, so that no call is made to learn it.
bool host_list(const std::string &dir, const dev_t *device, std::vector<std::string> &names);

// The names in the directory name of the directory open at dir_fd ("." for that one), but
// "." and ".."; a link there is not followed. Empty when it cannot be read.
std::vector<std::string> host_names_at(int dir_fd, const std::string &name);

// rename(2) that replaces nothing: -1 with EEXIST where a file stands at to (EINVAL where the
// file system cannot tell).
int host_rename_new(const std::string &from, const std::string &to);

// This process's id, asked of the host once.
int host_pid();

// link(2) of from at to; once links are refused (--no-links), a failure as on a file system
// that has none (EPERM), so that the journal keeps copies.
int host_link(const std::string &from, const std::string &to);
void refuse_host_links(bool refused);

} // namespace pc
