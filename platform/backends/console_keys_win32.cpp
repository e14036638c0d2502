// The console's key words: a key that types a character gives its scan code and the character
// in code page 437; Alt with a key gives the scan code alone, as the BIOS does; the function
// keys take the BIOS's own codes with Shift, Ctrl and Alt (F1 3Bh, Shift-F1 54h, Ctrl-F1 5Eh,
// Alt-F1 68h), and F11 and F12 its 85h and 86h.
#include "platform/backends/console_keys.h"
#include "platform/bios/cp437.h"

namespace pc {

namespace {

constexpr std::uint8_t scan_f1 = 0x3B;
constexpr std::uint8_t scan_f10 = 0x44;
constexpr std::uint8_t scan_f11 = 0x57;
constexpr std::uint8_t scan_f12 = 0x58;

// The keys that only modify others: Ctrl, the Shifts, Alt, Caps, Num and Scroll Lock.
bool modifier(std::uint8_t scan) {
    return scan == 0x1D || scan == 0x2A || scan == 0x36 || scan == 0x38 || scan == 0x3A ||
           scan == 0x45 || scan == 0x46;
}

// The code page 437 byte of a character, or -1.
int cp437_of(char16_t c) {
    if (c < 0x80) return c;
    for (int b = 0x80; b < 0x100; ++b)
        if (cp437_glyph(static_cast<std::uint8_t>(b)) == c) return b;
    return -1;
}

std::uint16_t word(std::uint8_t scan, std::uint8_t ch) {
    return static_cast<std::uint16_t>(scan << 8 | ch);
}

} // namespace

std::uint16_t console_key_word(const console_press &p) {
    if (p.scan == 0 || modifier(p.scan)) return 0;
    if (p.scan >= scan_f1 && p.scan <= scan_f10) {
        const int step = p.alt ? 0x2D : p.ctrl ? 0x23 : p.shift ? 0x19 : 0;
        return word(static_cast<std::uint8_t>(p.scan + step), 0);
    }
    if (p.scan == scan_f11 || p.scan == scan_f12) return word(p.scan == scan_f11 ? 0x85 : 0x86, 0);
    if (p.alt) return word(p.scan, 0);
    // Shift-Tab has no character on the PC.
    if (p.scan == 0x0F && p.shift) return word(0x0F, 0);
    if (p.character == 0) return word(p.scan, 0);
    const int ch = cp437_of(p.character);
    return ch < 0 ? 0 : word(p.scan, static_cast<std::uint8_t>(ch));
}

} // namespace pc
