#include "ui/strings.h"

namespace kzp {

std::int8_t strlen(const char *s) {
    if (s == nullptr) return 0;
    std::uint16_t n = 0;
    while (s[n] != '\0') ++n;
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(n & 0xFF));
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
    const std::uint8_t *t = pc::memory_at(far);
    const auto *a = reinterpret_cast<const std::uint8_t *>(s);
    std::int32_t i = 0;
    // Past the end of the data the far string ends, as if a NUL stood there.
    auto at = [&](std::int32_t k) -> std::uint8_t { return k < length && t != nullptr ? t[k] : 0; };
    while (a[i] != 0 && at(i) != 0 && toupper(a[i]) == toupper(at(i))) ++i;
    return a[i] == at(i) ? 1 : 0;
}

std::int16_t strcmplh(const char *s, pc::far_ptr far) {
    return strcmplh_within(s, far, INT32_MAX);
}

} // namespace kzp
