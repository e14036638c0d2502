// Taking back a set that was saved only in part. Its TOP.DAT, the mark of a saved set, is
// always written last, so a part never carries it; what was written is removed all the same,
// leaving the directory as the run found it.
#pragma once

#include "platform/far_ptr.h"

#include <cstdint>

namespace kzp {

// The files a write pass that failed replaced, from the first of its run on: those it wrote
// whole and the one that failed if it lost its old bytes (one that went through replaced all
// of its run). Known from the pass, never from what the disk holds afterwards.
int replaced_by_failed_pass();

// A run cut off between taking away a mark and giving the new one its name leaves the new one
// whole under its temporary name (see mark_temp_name): it is given its name now, so that the
// mark tells the truth again. A temporary copy beside a mark that is there is left alone.
void complete_marks(const char *directory);
// The same in the directory of a file's path ("A:\TOP.DAT", "\SS2\TOP.DAT"); nothing for a
// name with no directory.
void complete_marks_beside(const char *path);

// Deletes a file a write pass replaced (a full path) and any old copy of it left under its
// temporary name beside it (see mark_temp_name), so that the room both took is free again.
// True when no file is left by the path's own name.
bool delete_replaced(const char *path);

// Before putting back what a failed pass replaced: that pass's progress box comes down, so
// that the put-back shows its own heading, and the disk-error dialogs ask again under the
// operation's abort label. A give-up that ended the failed pass is not this work's: it must not
// stop the first read of the put-back.
void begin_undo(const char *abort_label);
// The dialogs part of that, for each new piece of putting back.
void fresh_dialogs(const char *abort_label);

// True when the disk of directory (the hard disk) can take entries 1 to count of a list back
// once what a failed write put there is deleted. Should it have filled meanwhile, nothing may
// be deleted that could not be written back.
bool room_to_put_back(const char *directory, pc::far_ptr list, int count);
// Entries 1 to count of a set's list back into directory over what a failed write put there:
// those files are deleted first, so that putting back never needs more room than the
// directory took before, then the list's own are written. False when that write fails.
bool put_back(const char *directory, pc::far_ptr list, int count, std::int16_t copy_type);

// Deletes entries first to first + files - 1 of the set's list in directory, as far as it
// can: those a write pass wrote there, no others; and any mark left under its temporary name.
void remove_written(const char *directory, int first, int files);

// True when a TOP.DAT stands in directory already, in any form: a set is kept there, and this
// run was chosen because that TOP.DAT cannot be written (read-only, a directory, say). A save then
// writes TOP.DAT first, as it would fail at once, before anything of the kept set is replaced.
bool set_kept_in(const char *directory);
// The save of a set into directory begins: TOP.DAT first when set_kept_in says so. False when
// that write failed, or when a disk error met while looking was given up on: then nothing is
// known of what is kept there, and nothing is written.
bool begin_save(const char *directory, std::int16_t copy_type);

} // namespace kzp
