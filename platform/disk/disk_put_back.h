// The rollback's changes to the disks, private to platform/: the journal reads a run's logs
// and checks every path before any is changed (platform/host/rollback_plan.h); this puts
// them back, the disk module being the only code that changes a disk. What the run made goes
// first, so that a kept file copied back finds the room it had; then the kept files come
// back, the last changed first; then the run's half-written hidden files go. Each step is one
// a second pass finds done, so a rollback cut short is taken up again.
#pragma once

#include "platform/host/rollback_plan.h"

#include <string>

namespace pc {

// Puts back a plan the journal checked: false, with a message naming the file and the host's
// reason, at the first step the host refuses (the journals are then kept). count: the files
// put back or removed. The journal calls it through set_put_back.
bool put_back_disks(roll_back_plan &plan, int &count, std::string &message);

} // namespace pc
