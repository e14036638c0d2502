// Drives from a DOS emulator's configuration file: the mount commands of its [autoexec]
// section, turned into the same machine configuration the drive options make.
#pragma once

#include "platform/machine/config.h"

#include <string>
#include <string_view>
#include <vector>

namespace pc {

// What the drives of one configuration file came to.
struct dosbox_drives {
    std::vector<drive_config> floppies; // A: and B:, in the order mounted
    std::vector<drive_config> fixed;    // C: and on, in the order mounted; gaps allowed
    std::string first_letter;           // the first drive mounted, for the default start
    std::string cd;                     // "L:\DIR" from the L: and cd lines, or empty
    std::string cd_from;                // "--dosbox: FILE:LINE" of the last of those lines
    std::vector<std::string> notes;     // lines for the user: the file used, each mount skipped
    // When no drive is mounted: why, in one line that names the file ("--dosbox: FILE: mounts
    // no drive this PC can serve (no [autoexec] section)"); empty when a drive is.
    std::string nothing_mounted;
};

// The files DOSBox, DOSBox Staging and DOSBox 0.74 read, in the order they are tried.
// xdg_config_home and home may be empty (unset).
std::vector<std::string> dosbox_conf_places(std::string_view xdg_config_home,
                                            std::string_view home);

// The first of the usual places that holds a plain file, as --dosbox without a FILE takes it;
// empty when none does. It is looked at, never read.
std::string found_dosbox_conf();
// A path as a message shows it: the home directory as ~.
std::string shown_conf_path(const std::string &path);

// Reads text, the contents of the configuration file named file. home stands in for '~'.
// False with a message "FILE:LINE: reason" for a mount line that cannot be read.
bool read_dosbox_text(std::string_view file, std::string_view text, std::string_view home,
                      dosbox_drives &drives, std::string &message);

// Reads the file (or, when file is empty, the first of the usual places that exists, with a
// line in drives.notes saying which). False with a message when it cannot be read.
bool read_dosbox_conf(const std::string &file, dosbox_drives &drives, std::string &message);

// Adds the drives to config where it names none of the same letter, and the start where it
// names none.
void add_dosbox_drives(const dosbox_drives &drives, machine_config &config);

} // namespace pc
