// MENU: the help viewer, a scrolling box over an alert.
#pragma once

#include "ui/text.h"

namespace kzp {

// Shows the help text, up to 10 rows at a time, until Esc or Enter.
void disp_help(line_list help);

} // namespace kzp
