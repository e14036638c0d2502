// What the machine says and takes that differs between the hosts it runs on: the lines of
// --help for the drives, whose host paths are written in the host's own way, and the default
// font of the pictures, which a Windows zip carries beside the program, and where the
// emulators keep their configurations. Private to platform/.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pc {

// The --help lines of --floppy and --fixed.
std::string_view drive_options_help();
// The --help lines of --font, with its default.
std::string_view font_option_help();
// The font --pictures draws with where --font is not given.
std::string default_font_file();
// Where the emulators keep their configurations on this host, beyond ./dosbox.conf and the
// files in the home folder that --dosbox looks for everywhere.
std::vector<std::string> host_dosbox_places();

} // namespace pc
