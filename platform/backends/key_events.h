// The events of a headless run (--keys, --keys-file), private to platform/.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct key_event {
    std::uint16_t key = 0; // scan code in the high byte, character in the low
    bool disk_action = false;
    bool insert = false; // insert (or else eject)
    char drive = 0;
    int disk = 0; // from 1
};
// Parses one event name of --keys; false when it names nothing.
bool parse_key_event(const std::string &name, key_event &event);

// Appends the event names of text, separated by spaces, commas, tabs or line ends, as --keys
// gives them.
void split_events(std::string_view text, std::vector<std::string> &names);
// The same for a line of a keys file, in which '#' begins a comment that runs to its end.
void split_event_line(std::string_view line, std::vector<std::string> &names);

} // namespace pc
