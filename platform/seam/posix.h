// What the seam's POSIX files share, private to platform/seam/: host numbers as typed errors,
// handles as descriptors, and the few calls that only Linux has (host_linux.cpp), which the
// portable files make through these names.
#pragma once

#include "platform/seam/errors.h"
#include "platform/seam/files.h"

namespace pc::posix {

// The typed error of an errno value; of errno as it stands.
host_error error_of(int native);
host_error last_error();

// The descriptor of a handle (AT_FDCWD for current_dir), and the handle of a descriptor.
int fd_of(host_handle h);
constexpr host_handle handle_of(int fd) {
    return static_cast<host_handle>(fd);
}

// Linux's own, in host_linux.cpp:
// The open flag of a handle that only names a place (O_PATH).
int place_flag();
// rename that replaces nothing (renameat2 with RENAME_NOREPLACE): -1 with errno EEXIST where
// a file stands at to, EINVAL where the file system cannot tell, ENOSYS without the call.
int rename_no_replace(int from_dir, const char *from, int to_dir, const char *to);
// A pipe whose two ends are closed in a child at its exec (pipe2 with O_CLOEXEC).
int close_on_exec_pipe(int fds[2]);

} // namespace pc::posix
