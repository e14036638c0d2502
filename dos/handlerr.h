// HANDLERR: the disk-error dialog. Retry, the causes on F1, or giving up with Esc, which DOS
// then treats as Ignore while critical_error tells the passes to stop.
#pragma once

#include "ui/text.h"

#include <cstdint>

namespace kzp {

extern std::int16_t &critical_error; // 1 after an error given up on, 0 after one retried
extern std::uint8_t &critical_flag;  // set: later errors are answered without a dialog
extern const char *&critical_label;  // the Esc label of the dialog, or none
extern const char *(&disk_error_lines)[3];
extern const line_list please_wait;

// Names the dialog's Esc choice for the operation and lets its dialogs ask again.
void init_error_handle(const char *label);
// The dialog for a DOS critical-error code: 1 Retry, 0 Ignore.
std::int16_t handle_error(std::int16_t code);
void show_recover_box();

} // namespace kzp
