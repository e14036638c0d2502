/*
 * Builds the number in value, which a failure can leave half built.
 */
#include "platform/base/numbers.h"

namespace pc {

bool parse_number(std::string_view text, std::uint64_t &value) {
    if (text.empty()) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Checked at each digit, so the next multiplication cannot wrap.
        if (value > (1ull << 40)) return false;
    }
    return true;
}

} // namespace pc
