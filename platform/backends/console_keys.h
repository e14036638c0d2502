// The Windows console's key presses as the PC's keyboard reports them, private to
// platform/backends/: ReadConsoleInputW gives each key's set-1 scan code (the PC's own), the
// character it types and the modifiers held, from which the BIOS key word is made.
#pragma once

#include <cstdint>

namespace pc {

struct console_press {
    std::uint8_t scan = 0;  // the key's scan code, as the keyboard sent it
    char16_t character = 0; // the character it types, 0 for none
    bool shift = false;
    bool ctrl = false;
    bool alt = false; // the left Alt alone: AltGr (right Alt, or Ctrl with Alt) types characters
};

// The BIOS key word (scan << 8 | character in code page 437) of a key press; 0 for a press
// the PC has no key word for (a modifier alone, a character outside code page 437).
std::uint16_t console_key_word(const console_press &press);

} // namespace pc
