// The machine's texts on a POSIX host: paths as the shell writes them, and the console font
// of Debian's console-data.
#include "platform/machine/host_texts.h"

namespace pc {

std::string_view drive_options_help() {
    return "  --floppy L:DISK[,DISK...]  floppy drive A: or B:; each DISK is a directory holding "
           "one\n"
           "                             disk, a floppy image file (360K to 2.88M, read and "
           "written\n"
           "                             with mtools), or '-' an empty slot; the first is in the\n"
           "                             drive at start\n"
           "  --fixed L:DIR              fixed disk C:, D:, ... (letters following each other); a\n"
           "                             directory, never a hard-disk image\n";
}

std::string_view font_option_help() {
    return "  --font FILE                the pictures' PSF1 8x16 font (default\n"
           "                             /usr/share/consolefonts/default8x16.psf.gz)\n";
}

std::string default_font_file() {
    return "/usr/share/consolefonts/default8x16.psf.gz";
}

std::vector<std::string> host_dosbox_places() {
    return {};
}

} // namespace pc
