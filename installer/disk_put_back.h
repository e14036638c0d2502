// Putting a set back onto the game floppies after a failed operation: what was replaced is
// known from the writes themselves, never from what the disks hold afterwards.
#pragma once

#include "installer/files.h"
#include "platform/far_ptr.h"
#include "ui/text.h"

#include <cstdint>

namespace kzp {

// What an operation wrote over on the game disks.
struct game_disk_writes {
    int replaced[file_groups];         // entries first to first + replaced - 1 of each group
    const char *added[file_groups][2]; // files it added to each disk (full paths), or null
};

bool disk_written(const game_disk_writes &w, int disk);

// How a game disk was left by a put-back: with its own files back (or never written over),
// still with new files (the user left it at its prompt), or not put back: the disk had no
// room for its own files or a write of them failed, and it lacks some of them (the one whose
// write in place was cut, or those deleted before), which memory and the PC's journal alone
// still hold, so the run is rolled back then.
enum class left_as : std::uint8_t { put_back, new_files, not_put_back };

// What the put-back's prompts say: the abort choice of their disk-error dialogs, and the
// Enter choice of each game disk's prompt, which names what goes back.
struct put_back_labels {
    const char *abort_label;
    const char *put_back_label;
};

// Entries of list back over what w replaced, onto every game disk written over: the one in
// the drive first, then the others in disk order, each asked for with its prompt, which can
// be left with Escape at once. On each disk everything the operation put there is deleted
// first, so that putting back never needs more room than the disk had. left tells how each
// disk the user left was left; the result is true when every disk has its files back. Once a
// disk's put-back could not complete, it is asked for again, and left as not_put_back when the
// user leaves it then (its choices say that every disk goes back as it was): the disks after
// it are not asked for, since the run is rolled back.
bool put_back_disks(const game_disk_writes &w, pc::far_ptr list, std::int16_t copy_type,
                    const put_back_labels &labels, left_as (&left)[file_groups]);

// The same for the disks that were left, asked for again; left then tells how those the user
// leaves once more were left.
bool put_back_left_disks(const game_disk_writes &w, pc::far_ptr list, std::int16_t copy_type,
                         const put_back_labels &labels, left_as (&left)[file_groups]);

// True when a disk was left not put back: the operation has the run rolled back then.
bool put_back_refused(const left_as (&left)[file_groups]);

// Puts left_alert together: head, the line of the disks that still hold what the operation
// wrote ("Game Disks #2 and #3 still hold " held "."), then tail.
void name_left_disks(const left_as (&left)[file_groups], const char *head, const char *held,
                     line_list tail);

// What the disks left hold after the floppy install, and after the floppy switch.
inline constexpr char new_files_held[] = "new scenario files";
inline constexpr char other_files_held[] = "files of the other scenario";

} // namespace kzp
