// DSKERR: the hook on the critical-error interrupt 24h, so that disk errors become the
// program's own dialog.
#pragma once

#include "platform/pc.h"

namespace kzp {

extern pc::int24_handler &old_diskerr; // the vector in force before init_diskerr

void init_diskerr();
void reset_diskerr();
// Entered by DOS from inside the failing service; answers a disk error with Ignore (0) or
// Retry (1), and leaves anything else (AL 80h and up) to old_diskerr and its answer.
std::uint8_t diskerr_handler(pc::int24_regs regs);

} // namespace kzp
