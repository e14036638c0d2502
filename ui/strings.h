// STRINGS: the installer's own string routines. Lengths are signed 8-bit, to fit the screen
// arithmetic of the user interface; case is ASCII only.
#pragma once

#include "platform/far_ptr.h"

#include <cstddef>
#include <cstdint>

namespace kzp {

std::int8_t strlen(const char *s); // 0 for a null pointer; the length modulo 256
// The same length in full, for sums that must not wrap: a label or a text entry too long for
// strlen's byte is still measured as long as it is drawn.
std::size_t strlen_wide(const char *s); // 0 for a null pointer
void strcpy(char *destination, const char *source);
std::uint8_t toupper(std::uint8_t c); // 'a' to 'z' only
// 1 when the string s equals the string at far (in a memory block), ignoring case.
std::int16_t strcmplh(const char *s, pc::far_ptr far);
// The same, with the string at far ending after at most length bytes even without a NUL:
// bytes beyond the data a block holds never take part.
std::int16_t strcmplh_within(const char *s, pc::far_ptr far, std::int32_t length);

} // namespace kzp
