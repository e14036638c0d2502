#pragma once

#include "transfer/buffers.h"

namespace kzp {

// True when the MNAME.DAT read as entry 2 of a list names set 1 ("TRAINING" in any case).
// Only the bytes the file holds count: a name with no NUL after it is taken as it stands.
bool set1_in_use(pc::far_ptr list);

} // namespace kzp
