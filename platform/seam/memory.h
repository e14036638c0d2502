// Memory of the host's own, private to platform/: the PC's conventional memory is one
// mapping that reads as zeros and takes host memory only where the program writes it.
#pragma once

#include <cstddef>

namespace pc {

// bytes of memory that read as zeros, or nullptr when the host has none to give.
void *map_zeroed(std::size_t bytes);
// Gives back what map_zeroed gave, with its size.
void unmap_zeroed(void *memory, std::size_t bytes);

} // namespace pc
