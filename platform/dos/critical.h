// The critical-error interrupt, private to platform/: the interrupt 24h vector and the call
// through it that a service makes when it meets a critical error.
#pragma once

#include <cstdint>

namespace pc {

// Puts the PC's own handler back in the vector, as at power-on.
void start_critical();
// Raises a critical error through the interrupt 24h vector and returns the handler's answer.
std::uint8_t raise_critical(std::uint8_t code, int drive, bool writing);

} // namespace pc
