#include "installer/choose.h"

#include "dos/stdio.h"
#include "installer/files.h"
#include "installer/operations.h"

namespace kzp {

void choose_operation() {
    if (dest_media == 0) {
        if (file_exists(ss1_marker) != 0)
            floppy_switch();
        else
            floppy_install();
    } else if (file_exists(installed_ss1) != 0) {
        hard_switch();
    } else if (source_media == 0) {
        hard_install_from_floppy();
    } else {
        hard_install_from_hard();
    }
}

} // namespace kzp
