// The PC's text attributes in curses terms, for the terminal back end.
#pragma once

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <cstdint>

namespace pc {

// How curses shows one PC attribute: video attributes and a colour pair.
struct curses_look {
    attr_t attrs = A_NORMAL;
    short pair = 0;
};

// Sets up colours for the screen just started, and forgets the pairs made before.
void start_colours();

// The look of a PC attribute: bits 0-3 the foreground, 4-6 the background, 7 blink. A colour
// pair is made the first time a combination is asked for.
curses_look curses_look_of(std::uint8_t attribute);

} // namespace pc
