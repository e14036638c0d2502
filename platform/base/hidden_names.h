// The names of the host files and folders the PC keeps for itself beside and inside the disks.
// Each begins with a dot, which no DOS name does, so DOS never sees one. Those a run may leave
// behind when it is killed begin ".kzp~" in a disk's folders, or ".NAME.kzp~" beside the file
// or folder NAME they belong to, so that a later run knows them for its own and takes them
// away; the one name a run leaves in plain view, an image's unsaved changes, is the player's.
// PID is the process id of the run, as text.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// Whether a name in a disk's folders is one the PC gives its own files there: a created file
// being written (temp_prefix), a journal in the disk (journal_name_inside).
bool hidden_of_ours(std::string_view name);

// The start of the names of the files a run is writing in a disk's folders, ".kzp~PID.": the
// rest of a name tells the run's files apart (a created file's is a serial number counted
// through the run).
std::string temp_prefix(std::string_view pid);

// A disk's journal: ".NAME.kzp~journal" in the folder that holds the disk NAME, or where that
// folder takes no new names, ".kzp~journal" inside the disk.
std::string journal_name_beside(std::string_view disk_name);
std::string journal_name_inside();

// The names beside a floppy image NAME: its lock file ".NAME.kzp-lock", which stays, and the
// work directory ".NAME.kzp~PID" the image is unpacked into (and the copy written back, the
// work directory's name and ".new"). What a killed run left there begins ".NAME.kzp~"
// (image_hidden_prefix), and the next run sweeps it under the lock.
std::string image_hidden_prefix(std::string_view image_name);
std::string image_work_name(std::string_view image_name, std::string_view pid);
std::string image_lock_name(std::string_view image_name);
// Where the changes an image could not take are kept in plain view: the image's path and
// ".unsaved-PID".
std::string image_unsaved_path(std::string_view image_path, std::string_view pid);

} // namespace pc
