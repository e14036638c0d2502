// The headless back end: keys come from the --keys events, and the screen goes to the
// --screens dumps. A dump is a header line and 25 rows of 80 glyphs, then with --attributes
// 25 rows of 160 hex digits.
#include "platform/machine/machine.h"
#include "platform/bios/scan_codes.h"

#include <cstdio>

namespace pc {

namespace {

struct headless_state {
    std::vector<key_event> events; // what the run is given, in order
    std::size_t next = 0;          // the event the next wait takes
    std::FILE *keys = nullptr;     // a --keys-file pipe, read as events are needed, or none
    std::FILE *screens = nullptr;  // the dumps file, or none
    bool attributes = false;       // dumps carry attributes
    int dumps = 0;                 // dumps written so far
};

headless_state headless;

bool parse_number(const std::string &text, int &value) {
    if (text.empty() || text.size() > 3) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// An event the machine can carry out: a key, or a disk action on a floppy drive's disks.
bool usable_event(const std::string &name, key_event &e, std::string &message) {
    if (!parse_key_event(name, e)) {
        message = "--keys: unknown event: " + name;
        return false;
    }
    if (e.disk_action) {
        const int drive = e.drive - 'A';
        const bool floppy = drive_is_floppy(drive);
        if (!floppy || (e.insert && e.disk > disk_count(physical_drive(drive)))) {
            message = "--keys: no such disk: " + name;
            return false;
        }
    }
    return true;
}

// More events from the pipe: false at its end.
bool read_more_events() {
    char line[512];
    while (std::fgets(line, sizeof line, headless.keys) != nullptr) {
        std::string text(line);
        const auto hash = text.find('#');
        if (hash != std::string::npos) text.erase(hash);
        std::string token;
        text += ' ';
        for (char c : text) {
            if (c != ' ' && c != ',' && c != '\t' && c != '\n' && c != '\r') {
                token += c;
                continue;
            }
            if (token.empty()) continue;
            key_event e;
            std::string message;
            if (!usable_event(token, e, message)) {
                std::fprintf(stderr, "%s\n", message.c_str());
                end_machine(2);
            }
            headless.events.push_back(e);
            token.clear();
        }
        if (headless.next < headless.events.size()) return true;
    }
    return false;
}

} // namespace

bool parse_key_event(const std::string &name, key_event &event) {
    event = key_event{};
    if (name.rfind("insert:", 0) == 0) {
        // insert:L:N
        const std::string rest = name.substr(7);
        const auto colon = rest.find(':');
        if (colon != 1) return false;
        event.disk_action = true;
        event.insert = true;
        event.drive = upper(rest[0]);
        return event.drive >= 'A' && event.drive <= 'Z' &&
               parse_number(rest.substr(2), event.disk) && event.disk >= 1;
    }
    if (name.rfind("eject:", 0) == 0) {
        const std::string rest = name.substr(6);
        if (rest.empty() || rest.size() > 2 || (rest.size() == 2 && rest[1] != ':')) return false;
        event.disk_action = true;
        event.drive = upper(rest[0]);
        return event.drive >= 'A' && event.drive <= 'Z';
    }
    event.key = key_by_name(name);
    return event.key != 0;
}

bool start_headless(const machine_config &config, std::string &message) {
    headless.events.clear();
    for (const std::string &name : config.events) {
        key_event e;
        if (!usable_event(name, e, message)) return false;
        headless.events.push_back(e);
    }
    if (headless.keys != nullptr) std::fclose(headless.keys);
    headless.keys = nullptr;
    if (!config.keys_stream.empty()) {
        headless.keys = std::fopen(config.keys_stream.c_str(), "r");
        if (headless.keys == nullptr) {
            message = "--keys-file: cannot read " + config.keys_stream;
            return false;
        }
    }
    headless.next = 0;
    headless.attributes = config.attributes;
    headless.dumps = 0;
    if (headless.screens != nullptr) std::fclose(headless.screens);
    headless.screens = nullptr;
    if (!config.screens_file.empty()) {
        headless.screens = std::fopen(config.screens_file.c_str(), "a");
        if (headless.screens == nullptr) {
            message = "--screens: cannot write " + config.screens_file;
            return false;
        }
    }
    return true;
}

void end_headless() {
    if (headless.screens != nullptr) std::fclose(headless.screens);
    headless.screens = nullptr;
    if (headless.keys != nullptr) std::fclose(headless.keys);
    headless.keys = nullptr;
}

void dump_screen(bool leaving) {
    if (headless.screens == nullptr) return;
    std::string out = "=== screen " + std::to_string(++headless.dumps) +
                      (leaving ? ": leaving ===\n" : ": waiting for a key ===\n");
    auto cell = [leaving](int col, int row) {
        return leaving ? final_screen_cell(col, row) : screen_cell(col, row);
    };
    for (int row = 0; row < screen_rows; ++row) {
        for (int col = 0; col < screen_columns; ++col)
            append_utf8(out, cp437_glyph(static_cast<std::uint8_t>(cell(col, row) & 0xFF)));
        out += '\n';
    }
    if (headless.attributes) {
        static constexpr char hex[] = "0123456789ABCDEF";
        for (int row = 0; row < screen_rows; ++row) {
            for (int col = 0; col < screen_columns; ++col) {
                const unsigned attr = cell(col, row) >> 8;
                out += hex[attr >> 4];
                out += hex[attr & 15];
            }
            out += '\n';
        }
    }
    std::fwrite(out.data(), 1, out.size(), headless.screens);
    std::fflush(headless.screens);
}

std::uint16_t headless_read_key() {
    dump_screen(false);
    for (;;) {
        if (headless.next >= headless.events.size() &&
            (headless.keys == nullptr || !read_more_events()))
            end_machine(3);
        const key_event &e = headless.events[headless.next++];
        if (!e.disk_action) return e.key;
        // A disk action takes effect at this wait and uses up no key.
        const int drive = physical_drive(e.drive - 'A');
        change_disk(drive, e.insert ? e.disk - 1 : -1);
    }
}

} // namespace pc
