// Taking back a set that was saved only in part, so that its TOP.DAT (the mark of a saved
// set) never stands for a set that is not all there.
#pragma once

namespace kzp {

// Deletes the set's files in directory, TOP.DAT first. Returns true when TOP.DAT is gone.
bool remove_saved_set(const char *directory);
// The same, asking to try again for as long as TOP.DAT stays and the user wants to. Before
// each try, the marker's disk is asked for (when marker is given). False when TOP.DAT stayed.
bool take_back_saved_set(const char *directory, const char *marker, const char *abort_label);

} // namespace kzp
