// Placeholder until the terminal back end lands: interactive runs are refused.
#include "platform/machine.h"

namespace pc {

bool terminal_start(std::string &message) {
    message = "the terminal back end is not built yet; use --keys";
    return false;
}
std::uint16_t terminal_read_key() { return 0; }
void terminal_refresh() {}
void terminal_end() {}

} // namespace pc
