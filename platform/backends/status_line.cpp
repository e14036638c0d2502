// The status line: what each floppy drive holds, and the disk keys. A: always shows; B: only
// when it is a drive of its own, not A:'s phantom.
#include "platform/backends/status_line.h"
#include "platform/backends/floppies.h"

#include <algorithm>
#include <array>

namespace pc {

namespace {

struct status_state {
    int picking = -1;      // the drive a Ctrl-D pick is for; -1 when no pick is under way
    bool key_seen = false; // a key has come: the start's notice has been read
    std::chrono::steady_clock::time_point linger_end{}; // the last disk key's linger ends then
};

status_state status;

bool b_shown() {
    return floppies().b_given;
}

// Ctrl-D takes one digit, so it reaches disks 1 to 9 (Ctrl-N reaches the others).
int pickable(int drive) {
    return std::min(floppy_disks(drive), 9);
}

std::string range_text(int drive) {
    const int n = pickable(drive);
    return n <= 1 ? "1" : "1-" + std::to_string(n);
}

// A label as the status line shows it: printable ASCII, at most max characters (none for 0).
std::string shown_label(const std::string &label, std::size_t max) {
    std::string out;
    for (char c : label) out += (c >= 0x20 && c <= 0x7E) ? c : '?';
    if (out.size() > max) out = max == 0 ? std::string() : out.substr(0, max - 1) + "~";
    return out;
}

std::string drive_text(int drive, std::size_t label_max) {
    std::string text = std::string(1, static_cast<char>('A' + drive)) + ": ";
    const int disk = floppies().inserted_disk(drive);
    if (disk < 0) return text + "empty";
    text += "disk " + std::to_string(disk + 1) + " of " + std::to_string(floppy_disks(drive));
    const std::vector<std::string> &labels =
        floppies().labels[static_cast<std::size_t>(floppy_drive(drive))];
    const std::string label = shown_label(labels[static_cast<std::size_t>(disk)], label_max);
    if (!label.empty()) text += ", " + label;
    return text;
}

// The keys, by their full names or, where room is short, compact. With a drive B: of its own
// the compact line leaves the digits to the pick, whose line then names them and the key of
// the other drive, so that both fit 80 columns beside the drives.
std::string keys_text(bool compact) {
    if (status.picking >= 0) {
        const char drive = static_cast<char>('A' + status.picking);
        const char other = static_cast<char>('A' + 1 - status.picking);
        std::string text = std::string("Disk for ") + drive + ": " + range_text(status.picking);
        if (b_shown() && compact)
            return text + ", 0 eject, " + other + " for " + other + ":, else cancel";
        if (compact) return text + ", 0 ejects, else cancel";
        text += ", or 0 to eject";
        if (b_shown()) text += std::string("; ") + other + " for drive " + other + ":";
        return text + "; any other key cancels";
    }
    if (b_shown() && compact) return "Ctrl-N next in A: | Ctrl-D pick a disk | ? = F1";
    if (b_shown())
        return "Ctrl-N next disk in A: | Ctrl-D " + range_text(0) + " pick in A:, Ctrl-D B " +
               range_text(1) + " in B:, 0 eject | ? = F1";
    if (compact) return "^N next disk | ^D " + range_text(0) + " pick, 0 eject | ? = F1";
    return "Ctrl-N next disk | Ctrl-D " + range_text(0) + " pick, 0 eject | ? = F1";
}

std::string drives_text(std::size_t label_max) {
    std::string text = drive_text(0, label_max);
    if (b_shown()) text += "  " + drive_text(1, label_max);
    return text;
}

std::string line_text(std::size_t label_max, bool compact) {
    return drives_text(label_max) + " | " + keys_text(compact);
}

// Puts the next disk that is not an empty slot into the drive, going round after the last.
void next_disk(int drive) {
    const int n = floppy_disks(drive);
    const int from = floppies().inserted_disk(drive);
    for (int step = 1; step <= n; ++step) {
        const int slot = (from + step) % n;
        floppies().change_disk(drive, slot);
        if (floppies().inserted_disk(drive) == slot) return;
    }
}

} // namespace

void reset_status_line() {
    status = status_state{};
    status.linger_end = std::chrono::steady_clock::now() + status_line_linger;
}

bool status_line_wanted(std::chrono::steady_clock::time_point now) {
    return status.picking >= 0 || (!status.key_seen && !floppies().notice.empty()) ||
           now < status.linger_end;
}

std::chrono::steady_clock::time_point status_line_linger_end() {
    return status.linger_end;
}

std::string status_line_text(int width) {
    const std::size_t fits = static_cast<std::size_t>(std::max(width, 0));
    // Where room is short, long labels give way first (to a dozen characters, enough for a
    // disk's folder or image name), then the keys' long names, then the labels, so that the
    // drives and the keys stay in view.
    struct step {
        bool compact;
        std::size_t shortest_label;
    };
    static constexpr std::array<step, 2> steps = {{{false, 12}, {true, 3}}};
    const auto shortest_fit = [fits](const std::string &first, bool keys) {
        for (const step &s : steps) {
            for (std::size_t max = 32; max >= s.shortest_label; --max) {
                const std::size_t label_max = max == 3 ? 0 : max;
                const std::string text =
                    first + (keys ? line_text(label_max, s.compact) : drives_text(label_max));
                if (text.size() <= fits) return text;
            }
        }
        return std::string();
    };
    // What the start rolled back stands first until the first key; where room is short the
    // keys give way to it until then, and it goes only where even the drives leave no room.
    if (!status.key_seen && !floppies().notice.empty()) {
        for (bool keys : {true, false}) {
            const std::string text = shortest_fit(floppies().notice + " | ", keys);
            if (!text.empty()) return text;
        }
    }
    std::string text = shortest_fit(std::string(), true);
    if (!text.empty()) return text;
    text = line_text(0, true);
    text.resize(fits);
    return text;
}

bool status_line_key(std::uint16_t key) {
    status.key_seen = true;
    const bool disk_key = status.picking >= 0 || key == key_pick_disk || key == key_next_disk;
    if (disk_key) status.linger_end = std::chrono::steady_clock::now() + status_line_linger;
    if (status.picking >= 0) {
        const char c = static_cast<char>(key & 0xFF);
        if (b_shown() && (c == 'a' || c == 'A' || c == 'b' || c == 'B')) {
            status.picking = (c == 'a' || c == 'A') ? 0 : 1;
            return true;
        }
        const int drive = status.picking;
        status.picking = -1;
        // A digit past the last disk changes nothing, as any other key.
        if (c == '0') floppies().change_disk(drive, -1);
        if (c >= '1' && c <= '9') floppies().change_disk(drive, c - '1');
        return true;
    }
    if (key == key_pick_disk) {
        status.picking = 0;
        return true;
    }
    if (key == key_next_disk) {
        next_disk(0);
        return true;
    }
    return false;
}

} // namespace pc
