/*
 * Offers a key to the view first, then the status line.
 */
#include "platform/backends/program_keys.h"
#include "platform/backends/status_line.h"
#include "platform/bios/scan_codes.h"

namespace pc {

std::uint16_t key_for_program(std::uint16_t key, screen_model &model) {
    // Stops at the first taker, so scrolling leaves a disk pick pending.
    if (key == 0 || model.too_small || view_key(model, key) || status_line_key(key)) return 0;
    return key == key_second_f1 ? key_f1 : key;
}

} // namespace pc
