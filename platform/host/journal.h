// The rollback journal: what lies under the disks. While a run changes a disk, the machine
// keeps beside it the old state of everything it changes, so that a run that does not end
// well can be undone, at once or by the next run. DOS never sees any of it.
//
// The rules it keeps, on which a rollback after a power cut of the host rests:
//   1. An old file is kept (linked or copied into the journal) before its line is written.
//   2. A change's lines are whole in the log before the change is made; a log that takes
//      them only in part is cut back, and the change is not made.
//   3. A disk's line is in the run's first journal before that disk is changed.
//   4. A folder where the run makes hidden files is named before the first of them is made.
//   5. The commit is one sync per host file system, then each journal goes, its log first:
//      a journal without its log has nothing to undo.
//   6. A rollback checks every path of every disk of the run before it changes any, and
//      removes a journal only once all it keeps is back.
//
// A run's states, and what moves it on:
//   no run   -- start_journal (each disk locked; earlier runs' journals settled) -->  open
//   open     -- the first note on a disk (journal_replace and the rest) -->  journalled
//   journalled -- commit_journal -->  no run (the journals gone; a new run is named)
//   journalled -- rollback_journal, or the next start after a cut -->  no run (put back),
//                 or kept (a step the host refused: every later start tries again)
// Journal files: journal_notes.cpp (the notes), journal_start.cpp (locks, earlier runs),
// journal_end.cpp (commit and rollback), rollback.cpp (reading a log back and checking it
// whole: the disk module puts it back, platform/disk/disk_put_back.h), journal_log.h (the
// log's lines).
#pragma once

#include "platform/seam/files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// A host folder whose changes one journal keeps: a disk's own folder, or a folder of floppy
// images, which the image disks in it share. The disks own their places (platform/disk/); the
// journal locks each at the start and finds its journal through it.
struct journal_place {
    std::string root;            // the folder, resolved, without a trailing '/'
    host_handle dir = no_handle; // the folder held open: the run's lock, and what the commit
                                 // syncs; opened by the start where the disk did not
    std::uint64_t device = 0;    // its file system, where known (device_known)
    bool device_known = false;
    bool locked = false; // the start locked it: the journal keeps its changes
};

// Locks each place for this run, then settles what an earlier run left there: a finished
// run's journal is dropped, an unfinished one rolled back. False, with a one-line message,
// when the run must not start.
bool start_journal(const std::vector<journal_place *> &places, std::string &message);
// What the start rolled back, in a few words for the status line; empty when nothing.
const std::string &journal_notice();

// Each is called before the change it names, on a host path inside place: the old
// state is kept (once per run) and what will stand there afterwards is noted. False when
// that cannot be done (no room for the journal, say): the change must not be made then. The
// journal only notes and keeps: the change itself is the caller's (platform/disk/). A place
// the start did not lock (or none) is not journalled, and every note there holds.
// host_path takes the place of the file now at from (a rename onto it); from_now, when the
// caller has it, is what the host says of that file's open handle.
bool journal_replace(journal_place *place, const std::string &host_path, const std::string &from,
                     const host_info *from_now = nullptr);
// A file (from_now: what the host says of its open handle) moves to host_path, where the
// lookups found nothing: nothing is looked for to keep, and the rename that follows must be
// one that replaces nothing.
bool journal_move_in(journal_place *place, const std::string &host_path, const host_info &from_now);
// The file at from moves to to (where nothing stands), in one note; from_now, when the caller
// has it, is what the host says of the file at from, its link not followed. to_vacant: the caller's
// listing of to's directory has no name there, so nothing is looked for to keep; the rename that
// follows must then be one that replaces nothing.
bool journal_rename(journal_place *place, const std::string &to, const std::string &from,
                    const host_info *from_now = nullptr, bool to_vacant = false);
// A rename that was to replace nothing met a file at host_path: it is kept (where the path's
// note said nothing stood there), so that a rollback finds it as the run found it.
bool journal_keep_found(journal_place *place, const std::string &host_path);
bool journal_remove(journal_place *place, const std::string &host_path);
bool journal_mkdir(journal_place *place, const std::string &host_path);
// A hidden file the machine writes on the way to a replacement: gone after a rollback.
bool journal_temporary(journal_place *place, const std::string &host_path);
// The file is about to be written where it lies: its bytes are copied.
bool journal_write_in_place(journal_place *place, const std::string &host_path);
// Whether the journal keeps the changes made in place: one the start locked. A floppy image's
// work directory has none (the journal of the image's folder keeps the image itself).
bool journal_keeps(const journal_place *place);
// Whether the old bytes of what a run replaces or deletes in place stay on its own file system
// until the run ends, kept there for its rollback (linked, or copied into a journal on that
// file system), so that their room comes back only then. False where they go elsewhere (a
// journal on another file system, beside a disk that is its own mount point) or are not kept.
bool journal_keeps_old_on_disk(const journal_place *place);

// The run has come to its end well: what it wrote is made durable, then the journals go.
void commit_journal();
// The run ends any other way: every disk it touched is put back as it was. False, with a
// one-line message, when that could not all be done: the journals stay, and every later start
// refuses until the rollback can be made.
bool rollback_journal(std::string &message);
// The journal lets go of the places the run locked and of the logs of the runs it committed,
// as the next start does, so that their folders may go while the process goes on.
void release_journal();
// The exit status of a process whose run could not be rolled back.
constexpr int status_not_rolled_back = 2;

} // namespace pc
