// The machine's texts on Windows: a host path follows the drive letter's colon, as on POSIX,
// and is written with its own drive (--fixed C:C:\Games\Q37); floppy images are not served;
// the pictures' font is the one the zip carries beside the program; the emulators keep their
// configurations in the user's local application data.
#include "platform/machine/host_texts.h"
#include "platform/seam/processes.h"

#include <cstdlib>

namespace pc {

std::string_view drive_options_help() {
    return "  --floppy L:DISK[,DISK...]  floppy drive A: or B:; each DISK is a folder holding one\n"
           "                             disk, or '-' an empty slot; the first is in the drive at\n"
           "                             start. The folder follows the drive's colon:\n"
           "                             --floppy A:D:\\disks\\install,D:\\disks\\game2 (floppy\n"
           "                             images are served on Linux only)\n"
           "  --fixed L:DIR              fixed disk C:, D:, ... (letters following each other); a\n"
           "                             folder, never a hard-disk image: --fixed "
           "C:C:\\Games\\Q37\n";
}

std::string_view font_option_help() {
    return "  --font FILE                the pictures' PSF1 8x16 font (default\n"
           "                             default8x16.psf.gz beside the program)\n";
}

std::string default_font_file() {
    return program_folder() + "/default8x16.psf.gz";
}

std::vector<std::string> host_dosbox_places() {
    // DOSBox Staging and DOSBox 0.74 keep theirs in the user's local application data.
    const char *local = std::getenv("LOCALAPPDATA");
    if (local == nullptr || *local == '\0') return {};
    const std::string dir = std::string(local) + "\\DOSBox\\";
    return {dir + "dosbox-staging.conf", dir + "dosbox-0.74-3.conf"};
}

} // namespace pc
