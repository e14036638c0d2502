// Host file I/O shared by the journal and the floppy images, over the seam. Private to
// platform/.
#pragma once

#include "platform/seam/files.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pc {

// All of the bytes read or written through h, as far as the host lets it; the host's error,
// or for a file that ends first (or takes no more) io (no_space).
host_error read_all(host_handle h, void *data, std::size_t size);
host_error write_all(host_handle h, const void *data, std::size_t size);

// A new file to (none may stand there) with the bytes, permission bits and times of from, its
// bytes synced: a copy is no link, so its bytes must be there. The error of the step that
// fails; what was made of to is left for the caller. from must be a plain file: a link is not
// followed and a special file (a FIFO, a device, a socket) not opened (denied).
host_error copy_file(const std::string &from, const std::string &to);
// The same, to being a name in the folder open at dir.
host_error copy_file_at(const std::string &from, host_handle dir, const std::string &to);
// A new link to with the target text of the link from: the link itself, never what it names.
host_error copy_link(const std::string &from, const std::string &to);
host_error copy_link_at(const std::string &from, host_handle dir, const std::string &to);
// The target text of the link at path; nothing when it is none.
std::optional<std::string> link_target(const std::string &path);

// The canonical form of path (its links and dots resolved, as realpath gives it) and what the
// host says of it: the kernel names the file it opened, in four calls however deep the path.
// A directory's handle is the caller's in *dir when dir is given (it serves the disk's lock);
// else nothing is left open.
bool resolve_host_path(const std::string &path, std::string &resolved, host_info &info,
                       host_handle *dir = nullptr);

// The names in a directory but "." and "..", in the order the host gives them; empty when it
// cannot be read. Read straight into a buffer, without the C library's own look at the folder.
std::vector<std::string> host_names_in(const std::string &dir);
// The same into names, false when the directory could not be read to its end. device, when
// the caller knows the directory's: its file system is asked once whether a listing that
// comes up short has ended, so that no call is made to learn it.
bool host_list(const std::string &dir, const std::uint64_t *device,
               std::vector<std::string> &names);

// The names in the directory name of the directory open at dir ("." for that one), but "."
// and ".."; a link there is not followed. Empty when it cannot be read.
std::vector<std::string> host_names_at(host_handle dir, const std::string &name);

// A rename that replaces nothing: exists where a file stands at to (invalid where the file
// system cannot tell).
host_error host_rename_new(const std::string &from, const std::string &to);

// A hard link of from at to; once links are refused (--no-links), a failure as on a file
// system that has none (not_permitted), so that the journal keeps copies.
host_error host_link(const std::string &from, const std::string &to);
void refuse_host_links(bool refused);

} // namespace pc
