// PC keyboard scan codes (set 1, as the BIOS reports them in AH), shared by the headless
// event names and the terminal's key decoder.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace pc {

struct named_key {
    std::string_view name;
    std::uint8_t scan;
    std::uint8_t ascii; // what the BIOS puts in AL: 0 for the keys without a character
};

std::span<const named_key> named_keys();
// The BIOS key word (scan << 8 | character) of a letter or digit key, or 0 for any other byte.
std::uint16_t character_key(char c);
// The key word for a named key (case-insensitive), or 0.
std::uint16_t key_by_name(std::string_view name);

constexpr std::uint16_t key_esc = 0x011B;
constexpr std::uint16_t key_enter = 0x1C0D;
constexpr std::uint16_t key_f1 = 0x3B00;

} // namespace pc
