// A DOSBox configuration is the player's own file: any bytes must either give drives this PC
// can bring up or be refused with a message that names the file, never crash.
#include "platform/machine/dosbox_conf.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    pc::dosbox_drives drives;
    std::string message;
    if (!pc::read_dosbox_text("fuzz.conf", text, "/tmp", drives, message)) {
        if (message.rfind("--dosbox: fuzz.conf:", 0) != 0) __builtin_trap();
        return 0;
    }
    std::string letters;
    for (const auto *list : {&drives.floppies, &drives.fixed})
        for (const pc::drive_config &d : *list) {
            const bool floppy_letter = d.letter == 'A' || d.letter == 'B';
            if (d.disks.size() != 1 || d.floppy != floppy_letter) __builtin_trap();
            if (d.letter < 'A' || d.letter > 'Z' || letters.find(d.letter) != std::string::npos)
                __builtin_trap();
            letters += d.letter;
        }
    if (!drives.cd.empty() && letters.find(drives.cd[0]) == std::string::npos) __builtin_trap();
    return 0;
}
