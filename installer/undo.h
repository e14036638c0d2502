// Taking back a set that was saved only in part. Its TOP.DAT, the mark of a saved set, is
// always written last, so a part never carries it; what was written is removed all the same,
// leaving the directory as the run found it.
#pragma once

namespace kzp {

// Deletes entries first to first + files - 1 of the set's list in directory, as far as it
// can: those a write pass wrote there, no others.
void remove_written(const char *directory, int first, int files);

// True when a TOP.DAT stands in directory already, in any form: a set is kept there, and this
// run was chosen because that TOP.DAT cannot be written (read-only, a directory, say). A save then
// writes TOP.DAT first, as it would fail at once, before anything of the kept set is replaced.
bool set_kept_in(const char *directory);

} // namespace kzp
