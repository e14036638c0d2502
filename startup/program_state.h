// The whole program's state put back as it is at load, module by module, for a run that
// starts again inside the same process.
#pragma once

namespace kzp {

void reset_program_state();

} // namespace kzp
