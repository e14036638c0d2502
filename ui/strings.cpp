#include "ui/strings.h"

#include "platform/pc.h"

#include <cstddef>

namespace kzp {

std::size_t strlen_wide(const char *s) {
    if (s == nullptr) return 0;
    std::size_t n = 0;
    while (s[n] != '\0') ++n;
    return n;
}

std::int8_t strlen(const char *s) {
    // Only the low 8 bits are kept, so a counter of any width gives the same length; a wide one
    // cannot come round to the start of a string longer than it counts.
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(strlen_wide(s) & 0xFF));
}

void strcpy(char *destination, const char *source) {
    std::uint16_t i = 0;
    do {
        destination[i] = source[i];
    } while (source[i++] != '\0');
}

std::uint8_t toupper(std::uint8_t c) {
    return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 0x20) : c;
}

std::int16_t strcmplh_within(const char *s, pc::far_ptr far, std::int32_t length) {
    const auto *a = reinterpret_cast<const std::uint8_t *>(s);
    const std::uint32_t start = pc::linear(far);
    // Past the end of the data, and past the end of memory, the far string ends as if a NUL
    // stood there. Each byte is reached as a huge pointer would reach it, so the walk never
    // leaves conventional memory however far it goes.
    auto at = [&](std::int32_t k) -> std::uint8_t {
        if (pc::is_null(far) || k >= length) return 0;
        const std::uint32_t address = start + static_cast<std::uint32_t>(k);
        if (address > 0xFFFFF) return 0;
        const std::uint8_t *byte = pc::memory_at(pc::far_ptr{
            static_cast<std::uint16_t>(address & 15), static_cast<std::uint16_t>(address >> 4)});
        return byte != nullptr ? *byte : 0;
    };
    std::int32_t i = 0;
    while (a[i] != 0 && at(i) != 0 && toupper(a[i]) == toupper(at(i))) ++i;
    return a[i] == at(i) ? 1 : 0;
}

std::int16_t strcmplh(const char *s, pc::far_ptr far) {
    return strcmplh_within(s, far, INT32_MAX);
}

} // namespace kzp
