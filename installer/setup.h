// The set-up: the screen and the disk-error hook, where the installer runs and where the game
// lives, the cases it refuses, and the three transfer buffers with their file lists.
#pragma once

#include "transfer/buffers.h"

#include <cstdint>

namespace kzp {

// The memory check asks for room for every transfer buffer at once.
constexpr std::int32_t memory_needed = transfer_buffer_count * transfer_buffer_size;

// Returns with everything set, or ends the run through leave_program after an alert.
void init_program();

} // namespace kzp
