// ALERT: the program's one dialog, a centred box with a message and up to three choices.
#pragma once

#include "ui/boxes.h"
#include "ui/text.h"

#include <cstdint>

namespace kzp {

constexpr std::uint8_t alert_enter = 1; // the user accepted with Enter
constexpr std::uint8_t alert_refused = 0xFF;

// A choice alert when any label is given: waits for Esc (with esc_label) or Enter (with
// enter_label), shows help on F1 (with f1_label and help), and takes the box down again.
// With no label it is a notice: drawn, left on the screen, forgotten.
std::uint8_t alert(line_list lines, const char *esc_label, const char *f1_label,
                   const char *enter_label, line_list help);
// A held notice: drawn into the caller's record, which takes it down later.
std::uint8_t alert(line_list lines, box_record *held);
void draw_alert(box_record *box, line_list lines, const char *esc_label, const char *f1_label,
                const char *enter_label);

} // namespace kzp
