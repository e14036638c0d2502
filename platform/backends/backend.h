// The back end the machine runs with, chosen once at start: where the keys come from and
// where the screen goes. Private to platform/.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// The status of a run that waits for a key where none can come: a headless run whose events
// have run out.
constexpr int status_no_more_keys = 3;

// What a wait for a key gives: a key, or, when no key can come, the status the run ends with.
struct key_wait {
    std::uint16_t key = 0; // scan code in the high byte, character in the low
    int end_status = -1;   // -1: key holds the key
};

struct backend {
    // Shows the screen and waits for a key.
    virtual key_wait wait_key() = 0;
    // Shows what changed while the program works between waits. Returns the status the run
    // must end with when a signal asked for it, or -1.
    virtual int show_screen() = 0;
    // Gives back what the back end took from the host.
    virtual void end() = 0;

  protected:
    ~backend() = default;
};

// What a headless run answers its waits with, as the machine takes it from the options.
struct headless_options {
    std::vector<std::string> events; // the events of --keys and --keys-file, in order
    std::string keys_stream; // a --keys-file on a pipe, read as events are needed; empty: none
};

// Keys from the events of --keys and --keys-file. nullptr, with a message naming the option,
// when an event cannot be carried out or the keys file cannot be read.
backend *start_headless(const headless_options &options, std::string &message);
// The terminal on stdin and stdout. nullptr, with a message, when there is none to drive.
backend *start_terminal(std::string &message);

} // namespace pc
