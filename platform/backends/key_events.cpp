// The event names of a headless run: a key by its name, or a disk put into or taken out of a
// floppy drive.
#include "platform/backends/key_events.h"
#include "platform/base/dos_name_rules.h"
#include "platform/base/numbers.h"
#include "platform/bios/scan_codes.h"

namespace pc {

// Takes a keys list to events in two stages: the split functions cut text into names, and
// parse_key_event turns one name into one event. The event is reset first, but a refused name may
// leave it partly filled, so it is usable only after true. Whether the drive holds that disk is
// left to the caller.
bool parse_key_event(const std::string &name, key_event &event) {
    event = key_event{};
    if (name.rfind("insert:", 0) == 0) {
        // insert:L:N, N of up to three digits
        const std::string rest = name.substr(7);
        const auto colon = rest.find(':');
        // Exactly one character may stand before the colon: "AB:1" has it at 2 and is refused.
        if (colon != 1) return false;
        event.disk_action = true;
        event.insert = true;
        event.drive = upper_char(rest[0]);
        const std::string_view digits = std::string_view(rest).substr(2);
        std::uint64_t disk = 0;
        // Three digits keep the number at 999 or below, so the cast to int loses nothing.
        if (digits.size() > 3 || !parse_number(digits, disk)) return false;
        event.disk = static_cast<int>(disk);
        return event.drive >= 'A' && event.drive <= 'Z' && event.disk >= 1;
    }
    if (name.rfind("eject:", 0) == 0) {
        const std::string rest = name.substr(6);
        if (rest.empty() || rest.size() > 2 || (rest.size() == 2 && rest[1] != ':')) return false;
        event.disk_action = true;
        event.drive = upper_char(rest[0]);
        return event.drive >= 'A' && event.drive <= 'Z';
    }
    event.key = key_by_name(name);
    return event.key != 0;
}

void split_events(std::string_view text, std::vector<std::string> &names) {
    std::string name;
    for (char c : text) {
        if (c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r') {
            if (!name.empty()) names.push_back(name);
            name.clear();
        } else {
            name += c;
        }
    }
    if (!name.empty()) names.push_back(name);
}

void split_event_line(std::string_view line, std::vector<std::string> &names) {
    // Without a '#', find returns npos and substr keeps the whole line.
    split_events(line.substr(0, line.find('#')), names);
}

} // namespace pc
