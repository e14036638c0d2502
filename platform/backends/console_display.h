// The Windows console's display, private to platform/backends/: a screen buffer of its own
// made active for the run, drawn with WriteConsoleOutputW, and the console's own buffer and
// modes given back at the end. The screen model draws through its sink.
#pragma once

#include "platform/backends/screen_model.h"

#include <string>

namespace pc {

// Starts the display on the process's console. False, with the reason, when there is none.
bool start_console_display(std::string &reason);
// The size of the console's window, in cells; the buffer is cleared to it, and the next
// draw paints all of it.
void take_console_size(int &columns, int &rows);
// Whether the window's size differs from the one last taken (a resize record also comes for
// a change of the buffer alone).
bool console_size_changed();
// Shows text alone at the top of the cleared window, a line a row, without the cursor.
void show_console_notice(const std::string &text);
screen_sink &console_sink();
// Gives the console back its own screen buffer, as it was.
void end_console_display();

} // namespace pc
