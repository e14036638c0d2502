// Decimal numbers as the options and the events write them, private to platform/.
#pragma once

#include <cstdint>
#include <string_view>

namespace pc {

// The digits of text as a number; false when text is empty, holds anything but digits, or
// goes past 2^40.
bool parse_number(std::string_view text, std::uint64_t &value);

} // namespace pc
