#include "installer/undo.h"

#include "dos/handlerr.h"
#include "dos/stdio.h"
#include "installer/files.h"
#include "installer/messages.h"
#include "installer/steps.h"
#include "transfer/path_join.h"
#include "ui/alert.h"

namespace kzp {

bool remove_saved_set(const char *directory) {
    char path[full_path_size];
    for (int i = 0; i < set_files; ++i)
        if (join_path(path, directory, file_names[i]) != nullptr) delfile(path);
    join_path(path, directory, file_names[0]);
    return file_exists(path) == 0;
}

bool take_back_saved_set(const char *directory, const char *marker, const char *abort_label) {
    for (;;) {
        // Dialogs that an earlier give-up silenced must ask again.
        init_error_handle(abort_label);
        if (marker != nullptr) prompt(marker, insert_install_disk, nullptr, proceed_install);
        if (remove_saved_set(directory)) return true;
        if (alert(saved_set_not_removed, leave_it, nullptr, try_again, nullptr) != alert_enter)
            return false;
    }
}

} // namespace kzp
