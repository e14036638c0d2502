// The transfer's state. Its fields are declared where they are used (buffers.h, passes.h,
// progress.h) and all defined together in state.cpp, with who writes each.
#pragma once

namespace kzp {

// Puts every field back to its value at load.
void reset_transfer_state();

} // namespace kzp
