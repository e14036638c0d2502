// Which of a terminal's key presses reach the program, the rule both terminals (the tty and
// the Windows console) keep, private to platform/backends/.
#pragma once

#include "platform/backends/screen_model.h"

#include <cstdint>

namespace pc {

// The key word the program gets for a key press, or 0 when it gets none: no key, a key typed
// while the screen cannot be seen (it answers nothing shown), the view key while the view
// hides a row of text (the view scrolls), or a disk key of the status line, which changes the
// disk at once. '?' is the program's F1.
std::uint16_t key_for_program(std::uint16_t key, screen_model &model);

} // namespace pc
