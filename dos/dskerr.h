// DSKERR: the hook on the critical-error interrupt 24h, so that disk errors become the
// program's own dialog.
#pragma once

#include "platform/pc.h"

namespace kzp {

extern pc::int24_handler old_diskerr; // the vector in force before init_diskerr

void init_diskerr();
void reset_diskerr();
// Entered by DOS from inside the failing service; answers with Ignore (0) or Retry (1).
std::uint8_t diskerr_handler(pc::int24_regs regs);

} // namespace kzp
