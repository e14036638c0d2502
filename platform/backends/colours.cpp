// PC colours on a curses terminal. The eight dark PC colours have curses names; the bright
// ones (8 to 15) are the terminal's colours 8 to 15 where it has 16 or more, otherwise the
// dark colour in bold, which most terminals draw bright.
#include "platform/backends/colours.h"

#include <array>

namespace pc {

namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to curses colours.
constexpr std::array<short, 8> curses_colour = {
    COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
};

struct colour_state {
    bool enabled = false;              // the terminal has colours and they are started
    bool sixteen = false;              // it has colours 8 to 15 for the bright PC colours
    std::array<short, 16 * 8> pairs{}; // the pair made for foreground * 8 + background; 0: none yet
    int next_pair = 1; // the next pair number to hand out (0 is the terminal's default)
};

colour_state colours;

} // namespace

void start_colours() {
    colours = colour_state{};
    if (!has_colors() || start_color() == ERR) return;
    colours.enabled = true;
    colours.sixteen = COLORS >= 16;
}

curses_look curses_look_of(std::uint8_t attribute) {
    const int fg = attribute & 0x0F;
    const int bg = (attribute >> 4) & 0x07;
    curses_look look;
    if ((attribute & 0x80) != 0) look.attrs |= A_BLINK;
    if (!colours.enabled) {
        // Without colours: bright text in bold, dark text on a light background reversed.
        if (fg >= 8) look.attrs |= A_BOLD;
        if (bg != 0 && (fg & 7) == 0) look.attrs |= A_REVERSE;
        return look;
    }
    int shown_fg = fg;
    if (fg >= 8 && !colours.sixteen) {
        look.attrs |= A_BOLD;
        shown_fg = fg & 7;
    }
    short &pair = colours.pairs[static_cast<std::size_t>(shown_fg * 8 + bg)];
    if (pair == 0 && colours.next_pair < COLOR_PAIRS) {
        const short curses_fg = static_cast<short>(
            shown_fg >= 8 ? 8 + curses_colour[static_cast<std::size_t>(shown_fg & 7)]
                          : curses_colour[static_cast<std::size_t>(shown_fg)]);
        const short curses_bg = curses_colour[static_cast<std::size_t>(bg)];
        if (init_pair(static_cast<short>(colours.next_pair), curses_fg, curses_bg) == OK)
            pair = static_cast<short>(colours.next_pair++);
    }
    // With every pair taken, the text keeps the terminal's default colours.
    look.pair = pair;
    return look;
}

} // namespace pc
