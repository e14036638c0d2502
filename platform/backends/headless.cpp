// The headless back end: keys come from the --keys events, and the screen goes to the
// --screens dumps, one at each wait.
#include "platform/backends/backend.h"
#include "platform/backends/dumps.h"
#include "platform/backends/end_signals.h"
#include "platform/backends/floppies.h"
#include "platform/backends/key_events.h"
#include "platform/seam/files.h"

#include <cstdio>
#include <vector>

namespace pc {

namespace {

// What a run whose keys pipe names an event that cannot be carried out ends with, as a bad
// --keys refuses the run.
constexpr int status_bad_event = 2;

int signal_status() {
    return pending_end_signal() != 0 ? 128 + pending_end_signal() : -1;
}

// An event the machine can carry out: a key, or a disk action on a floppy drive's disks.
bool usable_event(const std::string &name, key_event &e, std::string &message) {
    if (!parse_key_event(name, e)) {
        message = "--keys: unknown event: " + name;
        return false;
    }
    if (e.disk_action) {
        const int drive = e.drive - 'A';
        const bool floppy = drive == 0 || drive == 1;
        if (!floppy || (e.insert && e.disk > floppy_disks(drive))) {
            message = "--keys: no such disk: " + name;
            return false;
        }
    }
    return true;
}

struct headless_backend final : backend {
    std::vector<key_event> events; // what the run is given, in order
    std::size_t next = 0;          // the event the next wait takes
    std::FILE *keys = nullptr;     // a --keys-file pipe, read as events are needed, or none
    bool bad_event = false;        // the pipe named an event that cannot be carried out

    key_wait wait_key() override;
    int show_screen() override { return signal_status(); }
    void end() override;
    bool read_more_events();
};

headless_backend headless;

// More events from the pipe: false at its end, or at an event that cannot be carried out.
bool headless_backend::read_more_events() {
    char line[512];
    while (std::fgets(line, sizeof line, keys) != nullptr) {
        std::vector<std::string> names;
        split_event_line(line, names);
        for (const std::string &name : names) {
            key_event e;
            std::string message;
            if (!usable_event(name, e, message)) {
                std::fprintf(stderr, "%s\n", message.c_str());
                bad_event = true;
                return false;
            }
            events.push_back(e);
        }
        if (next < events.size()) return true;
    }
    return false;
}

key_wait headless_backend::wait_key() {
    dump_screen(false);
    for (;;) {
        if (signal_status() >= 0) return key_wait{0, signal_status()};
        if (next >= events.size() && (keys == nullptr || !read_more_events())) {
            if (signal_status() >= 0) return key_wait{0, signal_status()};
            return key_wait{0, bad_event ? status_bad_event : status_no_more_keys};
        }
        const key_event &e = events[next++];
        if (!e.disk_action) return key_wait{e.key, -1};
        // A disk action takes effect at this wait and uses up no key.
        floppies().change_disk(floppy_drive(e.drive - 'A'), e.insert ? e.disk - 1 : -1);
    }
}

void headless_backend::end() {
    if (keys != nullptr) std::fclose(keys);
    keys = nullptr;
}

} // namespace

backend *start_headless(const headless_options &options, std::string &message) {
    headless.end();
    headless.events.clear();
    headless.next = 0;
    headless.bad_event = false;
    install_end_handlers();
    for (const std::string &name : options.events) {
        key_event e;
        if (!usable_event(name, e, message)) return nullptr;
        headless.events.push_back(e);
    }
    if (!options.keys_stream.empty()) {
        headless.keys = open_stream(options.keys_stream, "rb");
        if (headless.keys == nullptr) {
            message = "--keys-file: cannot read " + options.keys_stream;
            return nullptr;
        }
    }
    return &headless;
}

} // namespace pc
