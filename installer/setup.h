// The set-up: the screen and the disk-error hook, where the installer runs and where the game
// lives, the cases it refuses, and the three transfer buffers with their file lists.
#pragma once

#include <cstdint>

namespace kzp {

constexpr std::int32_t memory_needed = 420000; // three transfer buffers

// Returns with everything set, or ends the run through leave_program after an alert.
void init_program();

} // namespace kzp
