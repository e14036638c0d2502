// The line the terminal shows under the PC's screen: the disk in each floppy drive and the
// keys that change disks. Those keys belong to the terminal and never reach the program.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace pc {

// Key words of the terminal's own keys (as the key decoder reports them).
constexpr std::uint16_t key_next_disk = 0x310E; // Ctrl-N: the next disk into A:
constexpr std::uint16_t key_pick_disk = 0x2004; // Ctrl-D, then a digit: that disk, 0 ejects
// '?': gives the program F1, for terminals that keep F1 for their own help.
constexpr std::uint16_t key_second_f1 = 0x353F;

// How long the status line stays in view after a disk key, where the display has no row of its
// own for it (a terminal of 24 or 25 rows) and it is drawn over a row of the PC's screen.
constexpr std::chrono::seconds status_line_linger{3};

// Forgets a pick begun with Ctrl-D. The start counts as a disk key: the first disk goes in.
void reset_status_line();

// Whether the status line asks to be seen now, where it has no row of its own: while a pick is
// under way, while the start's notice stands, and for status_line_linger after a disk key.
bool status_line_wanted(std::chrono::steady_clock::time_point now);
// When the last disk key's linger ends (the past once it has).
std::chrono::steady_clock::time_point status_line_linger_end();

// The status line as it reads now, at most width characters of printable ASCII.
std::string status_line_text(int width);

// Offers a key press to the disk keys. True when it was one of them, or part of a pick, and so
// is not for the program; a disk it names is put in at once.
bool status_line_key(std::uint16_t key);

} // namespace pc
