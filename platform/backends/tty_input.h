// The terminal's key bytes as they come, for the key decoder (keys.h), private to platform/:
// stdin in cbreak mode, so there is no line editing and no echo, but Ctrl-C still raises
// SIGINT. A wait for a byte is cut short by the signals the back end acts on.
#pragma once

#include "platform/backends/keys.h"

#include <array>
#include <csignal>
#include <cstddef>

namespace pc {

struct tty_source final : byte_source {
    sigset_t watched{};            // the signals that cut a wait short; set by the back end
    bool (*signalled)() = nullptr; // whether one of them has come and waits to be acted on
    std::array<unsigned char, 64> buffer{}; // the last read
    std::size_t at = 0;                     // the next byte of it to hand out
    std::size_t size = 0;                   // how many bytes it holds
    int pushed = -1;                        // a byte given back, or -1
    bool lost = false;                      // end of input or a read error: the terminal is gone

    int get(int wait_ms) override;
    void unget(int byte) override { pushed = byte; }
    // Whether a byte is there to get within wait_ms milliseconds, without taking it; false when
    // none came or a watched signal cut the wait short. True at the terminal's end, which the
    // next get then reports.
    bool ready_within(int wait_ms);
};

} // namespace pc
