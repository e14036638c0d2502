// Code page 437 as the screen shows it, private to platform/.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

// The Unicode code point of a code page 437 character as the screen shows it (0 as a space).
char32_t cp437_glyph(std::uint8_t ch);
// Appends the UTF-8 form of a code point.
void append_utf8(std::string &out, char32_t cp);

} // namespace pc
