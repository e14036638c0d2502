// Picks the one operation that the disks call for, and runs it.
#pragma once

namespace kzp {

void choose_operation();

} // namespace kzp
