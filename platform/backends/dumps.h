// The --screens dumps, private to platform/: a header line and 25 rows of 80 glyphs, then
// with --attributes 25 rows of 160 hex digits; and with --pictures a PNG of each.
#pragma once

#include "platform/machine/config.h"

#include <cstdint>
#include <string>

namespace pc {

bool start_dumps(const machine_config &config, std::string &message);
// Appends a dump of the screen to the --screens file, if one is given.
void dump_screen(bool leaving);
// The same in the middle of a disk access, for --dump-at.
void dump_screen_at_access(std::uint32_t access);
void end_dumps();

} // namespace pc
