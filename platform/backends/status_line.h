// The line the terminal shows under the PC's screen: the disk in each floppy drive and the
// keys that change disks. Those keys belong to the terminal and never reach the program.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

// Key words of the terminal's own keys (as the key decoder reports them).
constexpr std::uint16_t key_next_disk = 0x310E; // Ctrl-N: the next disk into A:
constexpr std::uint16_t key_pick_disk = 0x2004; // Ctrl-D, then a digit: that disk, 0 ejects
// '?': gives the program F1, for terminals that keep F1 for their own help.
constexpr std::uint16_t key_second_f1 = 0x353F;

// Forgets a pick begun with Ctrl-D.
void reset_status_line();

// The status line as it reads now, at most width characters of printable ASCII.
std::string status_line_text(int width);

// Offers a key press to the disk keys. True when it was one of them, or part of a pick, and so
// is not for the program; a disk it names is put in at once.
bool status_line_key(std::uint16_t key);

} // namespace pc
