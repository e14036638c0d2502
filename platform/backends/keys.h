// The terminal's key decoder: turns the bytes a terminal sends for one key press into the
// BIOS key word the PC's keyboard service reports (scan code << 8 | character). It reads
// through a small byte source with one byte of push-back, so that it can be fed byte strings.
#pragma once

#include <cstdint>

namespace pc {

// Where the decoder takes its bytes from.
struct byte_source {
    // The next byte (0 to 255), or -1 when none arrives within wait_ms milliseconds. A
    // negative wait_ms waits until a byte comes or the wait is interrupted.
    virtual int get(int wait_ms) = 0;
    // Gives back the byte last taken, so that the next get returns it again.
    virtual void unget(int byte) = 0;

  protected:
    ~byte_source() = default;
};

// A terminal sends the bytes of a sequence together, so an Esc byte followed by a gap
// longer than this is the Esc key itself; short enough that nobody notices the wait.
constexpr int esc_wait_ms = 25;
// Once a sequence has begun, how long its remaining bytes may take to arrive (a slow line
// may split a sequence).
constexpr int sequence_wait_ms = 100;

// Key words the terminal can produce beyond the keys in scan_codes.h.
constexpr std::uint16_t key_f11 = 0x8500;
constexpr std::uint16_t key_f12 = 0x8600;

// Reads one key press. Returns its BIOS key word; 0 when the bytes read were dropped (a
// sequence that names no PC key, such as a modified arrow or a non-ASCII character), or when
// no byte came at all.
std::uint16_t decode_key(byte_source &in);

} // namespace pc
