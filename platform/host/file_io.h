// Host file I/O shared by the journal and the floppy images. Private to platform/.
#pragma once

#include <cstddef>
#include <string>

namespace pc {

// All of the bytes read or written through fd, as far as the host lets it; false when it
// gives an error or, for a read, the file ends first.
bool read_all(int fd, void *data, std::size_t size);
bool write_all(int fd, const void *data, std::size_t size);

// A new file to (none may stand there) with the bytes, permission bits and times of from, its
// bytes synced: a copy is no link, so its bytes must be there. False when a step fails; what
// was made of to is left for the caller.
bool copy_file(const std::string &from, const std::string &to);

// link(2) of from at to; once links are refused (--no-links), a failure as on a file system
// that has none (EPERM), so that the journal keeps copies.
int host_link(const std::string &from, const std::string &to);
void refuse_host_links(bool refused);

} // namespace pc
