#include "installer/choose.h"

#include "dos/stdio.h"
#include "installer/files.h"
#include "installer/operations.h"
#include "installer/undo.h"

#include <initializer_list>

namespace kzp {

void choose_operation() {
    // The marks decide, so a replacement of one that a cut-off run left half done is finished
    // first.
    if (dest_media == 0) {
        complete_marks(ss1_directory);
        complete_marks(ss2_directory);
    } else {
        for (const char *directory : {belkora_path, ss1_path, ss2_path}) complete_marks(directory);
    }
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
