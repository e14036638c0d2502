// The user interface's state. Its fields are declared where they are used (disp.h, boxes.h)
// and all defined together in state.cpp, with who writes each.
#pragma once

namespace kzp {

// Puts every field back to its value at load.
void reset_ui_state();

} // namespace kzp
