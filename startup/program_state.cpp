/*
 * Resets installer, transfer, DOS and UI state in turn, keeping none of its own.
 */
#include "startup/program_state.h"

#include "dos/state.h"
#include "installer/state.h"
#include "transfer/state.h"
#include "ui/state.h"

namespace kzp {

void reset_program_state() {
    reset_installer_state();
    reset_transfer_state();
    reset_dos_state();
    reset_ui_state();
}

} // namespace kzp
