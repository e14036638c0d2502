// Conventional memory as a far pointer dereference reaches it: the one service of the PC's
// face for code that reads or fills memory and calls no other.
#pragma once

#include "platform/far_ptr.h"

#include <cstdint>

namespace pc {

// The host address of the byte that p names, or nullptr for the null pointer and for an
// address outside conventional memory.
std::uint8_t *memory_at(far_ptr p);

} // namespace pc
