// The terminal's display through ncurses, the one part of the PC that sees curses (with the
// colours it uses, colours.h): the screen model's sink, the notice of a terminal too small,
// and curses started on the terminal and given back. Private to platform/.
#pragma once

#include "platform/backends/screen_model.h"

#include <string>

namespace pc {

// Whether the terminal database knows TERM. Asked apart from start_display, since curses on
// an unknown type fails without giving back what it took.
bool terminal_type_known();
// What the terminal of TERM lacks of what the display needs (cursor addressing, clearing and
// 8 colours), as the words of a message; empty when it has all of it.
std::string terminal_lacks();
// Chooses a locale that writes UTF-8, where the one given has no box drawing.
void choose_utf8_locale();
// Starts curses on stdin and stdout, leaving the input to the key decoder. False when it
// cannot start.
bool start_display();
// The terminal's size after a resize, taken by curses; the display is cleared, and the next
// flush paints all of it.
void take_display_size(int &columns, int &rows);
// Shows text alone at the top of the cleared display, without the cursor.
void show_notice(const std::string &text);
// Where the screen model draws.
screen_sink &display_sink();
// Gives the terminal back as it was.
void end_display();

} // namespace pc
