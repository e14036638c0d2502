// A real-mode address, segment:offset, as the installer keeps it in its own data: the one part
// of the PC's face that its headers need without the services.
#pragma once

#include <cstdint>

namespace pc {

// Offset first, as an 8086 far pointer lies in memory.
struct far_ptr {
    std::uint16_t off;
    std::uint16_t seg;
};

constexpr far_ptr null_far{0, 0};
constexpr bool is_null(far_ptr p) {
    return p.off == 0 && p.seg == 0;
}
constexpr std::uint32_t linear(far_ptr p) {
    return (std::uint32_t{p.seg} << 4) + p.off;
}

} // namespace pc
