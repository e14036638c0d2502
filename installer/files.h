// What the driver moves and where it looks: the scenario set's file names in their three file
// groups, the update files, the path table whose drive letters the set-up fills in, and the
// copy types of the progress heading.
#pragma once

#include <cstdint>

namespace kzp {

constexpr int set_files = 17;
constexpr int update_files = 3;
extern const char *const file_names[set_files];
extern const char *const fix_names[update_files];
extern const char scenario1[]; // the MNAME.DAT of set 1
// The files a later run reads to decide what to do and which set is in use: the TOP.DAT of a
// kept set, the game's TOP.DAT and MNAME.DAT. A game disk is known by any file of its groups,
// so its markers need no such care.
extern const char *const mark_names[2];

// A file group: entries first to last of a set's list, recognised on its game disk by marker.
struct file_group {
    std::int16_t first;
    std::int16_t last;
    const char *marker;
};
constexpr int file_groups = 3;
extern const file_group groups[file_groups];

// The path table. A '?' stands for the drive letter until the set-up puts it in.
extern char (&installed_q37_file)[22];
extern char (&installed_ss1)[27];
extern char (&belkora_path)[128];
extern char (&ss1_path)[128];
extern char (&ss2_path)[128];
extern char (&floppy_path)[128];
extern char (&dest_path)[128];
extern std::uint16_t &dest_media;
extern char (&source_path)[128];
extern std::uint16_t &source_media;

// Fixed paths on the installation disk, from the root of the current drive.
extern const char ss1_marker[]; // "\SS1\TOP.DAT": set 1 has been saved; switch from now on
extern const char ss2_marker[]; // "\SS2\TOP.DAT": the installation disk
extern const char ss1_directory[];
extern const char ss2_directory[];
extern const char update_directory[];

// Copy types, by number; entry 0 and 5 are null.
enum : std::int16_t {
    no_copy_type = 0,
    copy_scenario1 = 1,
    copy_scenario2 = 2,
    copy_update_files = 3,
    copy_top_scores = 4,
};
extern const char *const copy_types[6];

} // namespace kzp
