// The values of the options: drives and disks, sizes, faults, events. Every message names
// the option it is about.
#include "platform/machine/option_values.h"
#include "platform/backends/key_events.h"
#include "platform/base/dos_name_rules.h"
#include "platform/base/numbers.h"
#include "platform/host/text_file.h"
#include "platform/seam/files.h"

#include <utility>

namespace pc {

namespace {

// "A:", "a", "C:" -> the letter in upper case, or 0.
char drive_letter(std::string_view text) {
    // What stands before the first colon is what split_drive hands over: "AB:x" arrives as "AB"
    // and gives 0, its second character being no colon, and ":x" arrives empty and gives 0 too.
    if (text.empty() || text.size() > 2) return 0;
    if (text.size() == 2 && text[1] != ':') return 0;
    const char c = upper_char(text[0]);
    return (c >= 'A' && c <= 'Z') ? c : 0;
}

} // namespace

// The result is false whatever it is given, so a parser can set the message and fail in one return
// statement; find_disk, which gives a pointer, ignores it and returns nullptr itself.
bool option_error(std::string &message, std::string_view option, std::string_view what) {
    message = std::string(option) + ": " + std::string(what);
    return false;
}

// Splits "L:REST" (the colon optional when REST starts after it) into letter and rest.
bool split_drive(std::string_view text, char &letter, std::string_view &rest) {
    // The first colon ends the letter, so a host path keeps its own: "A:D:\disks\install" gives
    // 'A' and "D:\disks\install". rest is a view into text and lasts no longer than it does; it
    // may be empty, which take_drive refuses for itself.
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return false;
    letter = drive_letter(text.substr(0, colon));
    rest = text.substr(colon + 1);
    return letter != 0;
}

bool parse_size(std::string_view text, bool allow_m, std::uint64_t &bytes) {
    std::uint64_t scale = 1;
    // "600K" loses its suffix and gives 600 * 1024 = 614400. An M that is not allowed stays in the
    // text, for parse_number to judge.
    if (!text.empty()) {
        const char last = text.back();
        if (last == 'K' || last == 'k')
            scale = 1024;
        else if (allow_m && (last == 'M' || last == 'm'))
            scale = 1024 * 1024;
        if (scale != 1) text.remove_suffix(1);
    }
    if (!parse_number(text, bytes)) return false;
    bytes *= scale;
    return true;
}

// The letter is compared as it stands, so it must be in upper case, as split_drive gives it. The
// pointer leads into one of the two vectors and holds only until a drive is added there.
drive_config *find_drive(std::vector<drive_config> &floppies, std::vector<drive_config> &fixed,
                         char letter) {
    for (auto *list : {&floppies, &fixed})
        for (drive_config &d : *list)
            if (d.letter == letter) return &d;
    return nullptr;
}

bool check_events(const std::vector<std::string> &events, std::string_view option,
                  std::string &message) {
    for (const std::string &e : events) {
        // The parsed event is thrown away: the configuration keeps events as text, and this only
        // finds a wrong one while the option can still be named.
        key_event ev;
        if (!parse_key_event(e, ev)) return option_error(message, option, "unknown event: " + e);
    }
    return true;
}

bool parse_fault(std::string_view text, fault_config &fault, std::string &message) {
    constexpr std::string_view option = "--fault";
    // The pattern holds the drive's colon, so split from both ends: CODE:OP: first, then an
    // optional :TIMES at the end.
    const auto c1 = text.find(':');
    // Without a first colon c2 is npos as well, so the one test below covers both colons.
    const auto c2 = c1 == std::string_view::npos ? c1 : text.find(':', c1 + 1);
    if (c2 == std::string_view::npos)
        return option_error(message, option, "expected CODE:OP:PATTERN");
    // "write-fault:write:C:\DATA.DAT:3" gives the code "write-fault", the operation "write" and,
    // for now, the pattern "C:\DATA.DAT:3"; the steps below take the 3 off it.
    const std::string_view code = text.substr(0, c1);
    const std::string_view op = text.substr(c1 + 1, c2 - c1 - 1);
    std::string_view pattern = text.substr(c2 + 1);
    std::string_view times;
    const auto last = pattern.rfind(':');
    // The tail counts as TIMES only when it is "always" or a number. In "C:\DATA.DAT" the last
    // colon is the drive's and the tail "\DATA.DAT" is neither, so the pattern stays whole, as it
    // does when it ends in a colon.
    if (last != std::string_view::npos && last + 1 < pattern.size()) {
        const std::string_view tail = pattern.substr(last + 1);
        std::uint64_t n = 0;
        if (tail == "always" || parse_number(tail, n)) {
            times = tail;
            pattern = pattern.substr(0, last);
        }
    }
    static constexpr std::pair<std::string_view, std::uint8_t> code_names[] = {
        {"write-protect", 0}, {"not-ready", 2}, {"write-fault", 10},
        {"read-fault", 11},   {"general", 12},
    };
    bool named = false;
    for (const auto &[name, value] : code_names)
        if (code == name) fault.code = value, named = true;
    // A code without a name is taken as a number, up to 255 since it is kept in one byte.
    std::uint64_t n = 0;
    if (!named) {
        if (!parse_number(code, n) || n > 255)
            return option_error(message, option, "bad code: " + std::string(code));
        fault.code = static_cast<std::uint8_t>(n);
    }
    static constexpr std::pair<std::string_view, disk_op> ops[] = {
        {"open", disk_op::open},       {"create", disk_op::create}, {"read", disk_op::read},
        {"write", disk_op::write},     {"close", disk_op::close},   {"delete", disk_op::remove},
        {"mkdir", disk_op::mkdir},     {"find", disk_op::find},     {"rename", disk_op::rename},
        {"free", disk_op::free_space},
    };
    // "any" has no row in the table: it sets any_op and leaves op as it was.
    bool found = op == "any";
    fault.any_op = found;
    for (const auto &[name, value] : ops)
        if (op == name) fault.op = value, found = true;
    if (!found) return option_error(message, option, "bad operation: " + std::string(op));
    // Tested after TIMES is cut off, so "2:open::3" is caught: its pattern ":3" gives up the 3 and
    // nothing is left.
    if (pattern.empty()) return option_error(message, option, "empty pattern");
    fault.pattern = std::string(pattern);
    if (times == "always") {
        fault.times = -1;
    } else if (!times.empty()) {
        // The parse succeeded above when the tail was taken, so its result needs no test here.
        // Without TIMES neither branch runs and fault.times keeps the value it came with.
        parse_number(times, n);
        if (n == 0 || n > 1000000)
            return option_error(message, option, "bad count: " + std::string(times));
        fault.times = static_cast<std::int32_t>(n);
    }
    return true;
}

bool directory(const std::string &path) {
    // info_at gives zero when it succeeds, hence the negation; a link to a directory counts as
    // one.
    host_info info;
    return !info_at(current_dir, path, links::follow, info) && info.kind == file_kind::dir;
}

bool regular_file(const std::string &path) {
    host_info info;
    return info_at(current_dir, path, links::follow, info) || info.kind == file_kind::file;
}

bool read_keys_file(const std::string &path, std::vector<std::string> &events,
                    std::string &message) {
    // A file of events is a few kilobytes; a bound keeps a wrong file from being read without
    // end.
    constexpr std::size_t most = 1 << 20;
    std::string text;
    if (!read_text_file(path, text, most))
        return option_error(message, "--keys-file", "cannot read " + path);
    if (text.size() > most)
        return option_error(message, "--keys-file",
                            "larger than 1M, not a file of events: " + path);
    // The events are only split here; take_keys_file passes them to take_events, which checks
    // them.
    for (std::string_view line : text_lines(text)) split_event_line(line, events);
    return true;
}

// Disk N of drive L, from "L:N" (with "=SIZE" after it for --free and --cluster).
disk_config *find_disk(machine_config &config, std::string_view option, std::string_view spec,
                       std::string &message) {
    char letter = 0;
    std::string_view rest;
    std::uint64_t n = 0;
    if (!split_drive(spec, letter, rest) || !parse_number(rest, n)) {
        option_error(message, option, "expected L:N, got " + std::string(spec));
        return nullptr;
    }
    drive_config *drive = find_drive(config.floppies, config.fixed, letter);
    if (drive == nullptr) {
        option_error(message, option, std::string("no drive ") + letter + ": was given");
        return nullptr;
    }
    // Disks are numbered from 1, so 0 must be refused before n - 1 is taken, which would wrap
    // round.
    if (n < 1 || n > drive->disks.size()) {
        option_error(message, option,
                     std::string("drive ") + letter + ": has no disk " + std::string(rest));
        return nullptr;
    }
    return &drive->disks[n - 1];
}

} // namespace pc
