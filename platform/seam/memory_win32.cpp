// The seam's memory on Windows: VirtualAlloc's committed pages read as zeros and take memory
// only where the program writes them.
#include "platform/seam/memory.h"
#include "platform/seam/win32.h"

namespace pc {

void *map_zeroed(std::size_t bytes) {
    return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void unmap_zeroed(void *memory, std::size_t) {
    ::VirtualFree(memory, 0, MEM_RELEASE);
}

} // namespace pc
