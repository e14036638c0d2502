// The only code that changes a disk, private to platform/. DOS's services check what DOS
// checks (the names, the bits, the room) and then hand the change here, which makes it in one
// fixed order, the same for every kind of change:
//   1. The journal's note (platform/host/journal.h): the old state kept, the new one named.
//      When the journal refuses, nothing is changed (noted is false).
//   2. The host call that makes the change. When the host refuses, the change is not made
//      (error says why); what the journal noted stays noted, which a rollback reads as a
//      state the run may have left.
//   3. The lookup note (host_note, told to every disk, since two drives may hold the same
//      host directory): what the PC's lookups knew of the path is brought up to date, from
//      what the change learnt where it has that at hand, so that no lookup asks again.
//   4. The room as DOS counts it: clusters taken or given back.
// Before all four, a change that takes clusters the disk does not have is refused, with
// nothing changed, as the host's full disk refuses it (error no_space): a new name in a
// subdirectory of a floppy image whose clusters hold all the names they can, when no cluster
// is free for it to grow by, and a directory made there without a cluster of its own.
// A write in place keeps the order across its calls: disk_open_in_place makes the note at the
// first write, disk_write_some moves bytes, disk_wrote notes the lookups and the room. Hidden
// files (a created file on its way into place) are no DOS names: they have no lookup note,
// and their room is counted as their bytes are written.
#pragma once

#include "platform/disk/disk.h"
#include "platform/seam/files.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

// What a change came to.
struct disk_change {
    bool noted = true; // the journal took the note; false: nothing was changed
    host_error error;  // the host refused the change, after the note
    bool ok() const { return noted && !error; }
};

// A file is created at entry (in the host directory dir): it is written under a hidden name
// beside it (temp, open for reading and writing at fd) until disk_place puts it there. The
// journal names the folder of the run's hidden files before the first is made there, so that
// a rollback finds every one; an existing file is cut to length 0 at once, as on DOS, so its
// clusters are free from now on.
disk_change disk_create(disk_state *disk, const host_entry &entry, const std::string &dir,
                        std::string &temp, host_handle &fd);
// The created file at temp (fd, which is closed) takes host_path: read_only sets its bits
// first. fresh: the lookup found nothing there, so the file moves in with a rename that
// replaces nothing, and a file found there after all is kept before the rename onto it. When
// it cannot move in, the hidden file goes.
disk_change disk_place(disk_state *disk, host_handle &fd, const std::string &temp,
                       const std::string &host_path, bool fresh, bool read_only);
// A created file that is not to take its name: its hidden file goes (a rollback would sweep
// it; the journal needs no note).
void disk_drop_temporary(host_handle &fd, const std::string &temp);
// The file at entry is deleted.
disk_change disk_remove(disk_state *disk, const host_entry &entry);
// A directory is made at entry.
disk_change disk_mkdir(disk_state *disk, const host_entry &entry);
// The file at from takes the name to, where nothing stands (a rename that never replaces).
// same_folder: both lie in one directory, where the file stays the one it was.
disk_change disk_rename(disk_state *disk, const host_entry &from, const host_entry &to,
                        bool same_folder);

// The file at host_path is to be written where it lies, for the first time through a handle:
// fd is opened for writing once the journal holds its bytes.
disk_change disk_open_in_place(disk_state *disk, const std::string &host_path, host_handle &fd);
// One write of up to size bytes at offset at of the file open at fd; a full host disk gives
// a short write, no error.
host_error disk_write_some(host_handle fd, std::int64_t at, const void *data, std::size_t size,
                           std::size_t &done);
// The file at host_path (fd) is cut or extended to `to` bytes from `from`.
// in_place: a file that lies under its own name (not a created one on its way).
disk_change disk_set_length(disk_state *disk, host_handle fd, const std::string &host_path,
                            bool in_place, std::int64_t from, std::int64_t to);
// A write went through: the file at host_path went from `from` bytes to `to`.
void disk_wrote(disk_state *disk, const std::string &host_path, bool in_place, std::int64_t from,
                std::int64_t to);

} // namespace pc
