// The DOS layer's state. Its fields are declared where they are used (stdio.h, dskerr.h,
// handlerr.h, setup.h) and all defined together in state.cpp, with who writes each.
#pragma once

namespace kzp {

// Puts every field back to its value at load, the '#' cells of the general-failure texts too.
void reset_dos_state();

} // namespace kzp
