/*
 * Builds BIOS key words, scan code in the high byte and character in the low, from two constant
 * tables, trying whole key names before single characters.
 */
#include "platform/bios/scan_codes.h"

#include <array>

namespace pc {

namespace {

// The array size is spelled out, so a new row needs the count raised with it.
constexpr std::array<named_key, 20> keys = {{
    {"Esc", 0x01, 0x1B},   {"Enter", 0x1C, 0x0D}, {"F1", 0x3B, 0},   {"F2", 0x3C, 0},
    {"F3", 0x3D, 0},       {"F4", 0x3E, 0},       {"F5", 0x3F, 0},   {"F6", 0x40, 0},
    {"F7", 0x41, 0},       {"F8", 0x42, 0},       {"F9", 0x43, 0},   {"F10", 0x44, 0},
    {"Up", 0x48, 0},       {"Down", 0x50, 0},     {"PgUp", 0x49, 0}, {"PgDn", 0x51, 0},
    {"Space", 0x39, 0x20}, {"Tab", 0x0F, 0x09},   {"Home", 0x47, 0}, {"End", 0x4F, 0},
}};

// Scan codes of the letter keys A to Z, by their place on the keyboard.
constexpr std::array<std::uint8_t, 26> letter_scans = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

} // namespace

// The span views a constant table with static lifetime, so callers may keep it.
std::span<const named_key> named_keys() {
    return keys;
}

std::uint16_t character_key(char c) {
    const auto ascii = static_cast<std::uint8_t>(c);
    // Both cases of a letter share a scan code and differ only in the low byte: 'a' gives 0x1E61,
    // 'A' gives 0x1E41.
    if (c >= 'a' && c <= 'z') return static_cast<std::uint16_t>(letter_scans[c - 'a'] << 8 | ascii);
    if (c >= 'A' && c <= 'Z') return static_cast<std::uint16_t>(letter_scans[c - 'A'] << 8 | ascii);
    // Scan codes run on from 2 for '1', so '9' gives 0x0A39; '0' follows it at 0x0B.
    if (c >= '1' && c <= '9') return static_cast<std::uint16_t>((c - '1' + 2) << 8 | ascii);
    if (c == '0') return static_cast<std::uint16_t>(0x0B << 8 | ascii);
    return 0;
}

std::uint16_t key_by_name(std::string_view name) {
    for (const named_key &k : keys)
        if (same_name(k.name, name)) return static_cast<std::uint16_t>(k.scan << 8 | k.ascii);
    // Case counts here, unlike in the table names; an empty name matches nothing and gives 0.
    if (name.size() == 1) return character_key(name[0]);
    return 0;
}

} // namespace pc
