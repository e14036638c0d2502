// The events of a headless run (--keys, --keys-file), private to platform/.
#pragma once

#include <cstdint>
#include <string>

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

} // namespace pc
