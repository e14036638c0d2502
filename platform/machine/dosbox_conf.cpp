// The [autoexec] section of a DOSBox-style configuration: its mount and imgmount lines become
// drives, its L: and cd lines the drive and directory a run starts in. Everything else in the
// file is the emulator's own business and is passed over.
#include "platform/machine/dosbox_conf.h"
#include "platform/base/dos_name_rules.h"
#include "platform/base/numbers.h"
#include "platform/host/text_file.h"
#include "platform/machine/host_texts.h"
#include "platform/machine/option_values.h"
#include "platform/seam/files.h"
#include "platform/seam/processes.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace pc {

namespace {

constexpr std::string_view option = "--dosbox: ";

std::string lower(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Words separated by blanks; a double-quoted stretch belongs to one word, without its quotes,
// so that a host path may hold spaces.
std::vector<std::string> split_words(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool in_word = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            in_word = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

// "c", "C" or "c:" -> 'C'; anything else -> 0.
char letter_of(std::string_view word) {
    if (word.size() == 2 && word[1] == ':') word.remove_suffix(1);
    if (word.size() != 1) return 0;
    const char c = upper_char(word[0]);
    return c >= 'A' && c <= 'Z' ? c : 0;
}

// A mount or imgmount line taken apart.
struct mount_line {
    bool image = false;                  // imgmount
    bool unmount = false;                // -u
    std::vector<std::string> positional; // the drive, then the paths
    std::string type;                    // -t in lower case, empty when not given
    std::string freesize;                // -freesize's value, empty when not given
    bool read_only = false;              // -ro
};

// The switches of mount and imgmount that take a value; the others stand alone.
constexpr std::array<std::string_view, 8> valued_switches = {
    "-t", "-freesize", "-label", "-size", "-usecd", "-fs", "-ide", "-o",
};

// What became of one line: used, skipped with a note, or refused.
struct verdict {
    bool refused = false;
    std::string reason; // for a skipped or refused line; empty when the line was used
};

verdict refuse(std::string reason) {
    return {true, std::move(reason)};
}
verdict skip(std::string reason) {
    return {false, std::move(reason)};
}

bool take_words(const std::vector<std::string> &words, mount_line &m, std::string &error) {
    m.image = lower(words[0]) == "imgmount";
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string &w = words[i];
        if (w.size() < 2 || w[0] != '-') {
            m.positional.push_back(w);
            continue;
        }
        const std::string sw = lower(w);
        if (sw == "-ro") {
            m.read_only = true;
        } else if (sw == "-u") {
            m.unmount = true;
        } else {
            bool valued = false;
            for (std::string_view v : valued_switches) valued = valued || sw == v;
            if (!valued) continue; // a switch that does not change what the drive holds
            if (i + 1 >= words.size()) {
                error = sw + " needs a value";
                return false;
            }
            const std::string &value = words[++i];
            if (sw == "-t") m.type = lower(value);
            if (sw == "-freesize") m.freesize = value;
        }
    }
    return true;
}

std::string expand_home(const std::string &path, std::string_view home) {
    if (path == "~" || path.rfind("~/", 0) == 0) return std::string(home) + path.substr(1);
    return path;
}

void remove_drive(dosbox_drives &drives, char letter) {
    for (auto *list : {&drives.floppies, &drives.fixed})
        for (auto it = list->begin(); it != list->end(); ++it)
            if (it->letter == letter) {
                list->erase(it);
                return;
            }
}

// imgmount L IMG [IMG...] -t floppy: a floppy drive with the images as its disks, the first
// in the drive.
verdict floppy_images(const mount_line &m, char letter, std::string_view home,
                      dosbox_drives &drives) {
    if (letter == 0) return refuse("not a drive letter: " + m.positional[0]);
    if (letter != 'A' && letter != 'B')
        return skip(std::string("floppy drives are A: and B: here, not ") + letter + ":");
    if (m.positional.size() < 2) return refuse("no path");
    drive_config drive;
    drive.letter = letter;
    drive.floppy = true;
    for (std::size_t i = 1; i < m.positional.size(); ++i) {
        const std::string path = expand_home(m.positional[i], home);
        host_info info;
        if (info_at(current_dir, path, links::follow, info))
            return refuse("no such image: " + path);
        if (info.kind != file_kind::file) return refuse("not an image file: " + path);
        drive.disks.push_back(disk_config{path, m.read_only});
    }
    if (find_drive(drives.floppies, drives.fixed, letter) != nullptr)
        return skip(std::string("drive ") + letter + ": is mounted already");
    drives.floppies.push_back(drive);
    return {};
}

verdict mount(const mount_line &m, std::string_view home, dosbox_drives &drives) {
    if (m.positional.empty()) return refuse("no drive");
    const char letter = letter_of(m.positional[0]);
    if (m.unmount) {
        if (letter == 0) return refuse("not a drive letter: " + m.positional[0]);
        remove_drive(drives, letter);
        return {};
    }
    if (m.image) {
        // An image in A: or B: with no type given is a floppy image, whatever its size.
        const bool floppy_image =
            m.type == "floppy" || (m.type.empty() && (letter == 'A' || letter == 'B'));
        // Where the host cannot run the disk tools (Windows), a floppy image is skipped as a
        // hard-disk image is.
        if (floppy_image && !disk_tools_run())
            return skip("a floppy image, which is served on Linux only");
        if (floppy_image) return floppy_images(m, letter, home, drives);
        if (letter == 0) return skip("a hard-disk image"); // one numbered for booting
        if (m.type == "iso" || m.type == "cdrom") return skip("a CD-ROM image");
        if (m.type.empty() || m.type == "hdd") return skip("a hard-disk image");
        return skip("an image of type " + m.type);
    }
    if (letter == 0) return refuse("not a drive letter: " + m.positional[0]);
    if (m.type == "cdrom" || m.type == "iso") return skip("a CD-ROM drive");
    if (m.type == "overlay") return skip("an overlay, which this PC does not serve");
    if (!m.type.empty() && m.type != "dir" && m.type != "floppy")
        return skip("a drive of type " + m.type);
    const bool floppy = letter == 'A' || letter == 'B';
    if (m.type == "floppy" && !floppy)
        return skip(std::string("floppy drives are A: and B: here, not ") + letter + ":");
    if (m.positional.size() < 2) return refuse("no path");
    const std::string path = expand_home(m.positional[1], home);
    host_info info;
    if (info_at(current_dir, path, links::follow, info))
        return refuse("no such directory: " + path);
    if (info.kind != file_kind::dir) return refuse("not a directory: " + path);
    std::int64_t free_bytes = -1;
    if (!m.freesize.empty()) {
        // The largest count taken: far from overflowing once made bytes.
        constexpr std::uint64_t max_freesize = (std::uint64_t{1} << 30) * 10 + 9;
        std::uint64_t n = 0;
        if (!parse_number(m.freesize, n) || n > max_freesize)
            return refuse("-freesize: expected a number, got " + m.freesize);
        // DOSBox counts a floppy's free space in kilobytes and a fixed disk's in megabytes.
        free_bytes = static_cast<std::int64_t>(n) * (floppy ? 1024 : 1024 * 1024);
    }
    // DOSBox refuses to mount a letter twice and keeps the first.
    if (find_drive(drives.floppies, drives.fixed, letter) != nullptr)
        return skip(std::string("drive ") + letter + ": is mounted already");
    drive_config drive;
    drive.letter = letter;
    drive.floppy = floppy;
    drive.disks.push_back(disk_config{path, m.read_only, free_bytes});
    (floppy ? drives.floppies : drives.fixed).push_back(drive);
    return {};
}

// The current drive and the current directory of each drive, as the cd lines leave them.
struct place {
    char drive = 0;                       // 0: DOSBox's own Z:, not one of ours
    std::array<std::string, 26> cwd = {}; // "KZP\SUB", without the leading '\'
    int line = 0;                         // the last line that changed either
    std::string mounted;                  // the letters mounted, in their order
};

void change_dir(std::string_view arg, place &where) {
    char letter = where.drive;
    if (arg.size() >= 2 && arg[1] == ':') {
        letter = letter_of(arg.substr(0, 2));
        arg.remove_prefix(2);
    }
    if (letter == 0 || arg.empty()) return; // "cd" alone only shows the directory
    std::string &cwd = where.cwd[static_cast<std::size_t>(letter - 'A')];
    std::vector<std::string> names;
    const bool absolute = arg[0] == '\\' || arg[0] == '/';
    std::string path = absolute ? std::string(arg) : cwd + "\\" + std::string(arg);
    std::string name;
    path += '\\';
    for (char c : path) {
        if (c != '\\' && c != '/') {
            name += c;
            continue;
        }
        if (name == "..") {
            if (!names.empty()) names.pop_back();
        } else if (!name.empty() && name != ".") {
            names.push_back(name);
        }
        name.clear();
    }
    cwd.clear();
    for (const std::string &n : names) cwd += (cwd.empty() ? "" : "\\") + n;
}

// A note when a fixed disk is missing between two others: DOS programs that look at the drives
// in turn stop at the first one that does not exist.
void note_gap(std::string_view file, dosbox_drives &drives) {
    char last = 'B';
    for (const drive_config &d : drives.fixed) last = d.letter > last ? d.letter : last;
    for (char l = 'C'; l < last; ++l)
        if (find_drive(drives.floppies, drives.fixed, l) == nullptr) {
            drives.notes.push_back(
                std::string(option) + std::string(file) + ": there is no drive " + l +
                ":, so a drive scan stops there and does not see the " + "drives after it");
            return;
        }
}

} // namespace

std::vector<std::string> dosbox_conf_places(std::string_view xdg_config_home,
                                            std::string_view home) {
    std::vector<std::string> places = {"dosbox.conf"};
    if (!xdg_config_home.empty())
        places.push_back(std::string(xdg_config_home) + "/dosbox/dosbox-staging.conf");
    else if (!home.empty())
        places.push_back(std::string(home) + "/.config/dosbox/dosbox-staging.conf");
    if (!home.empty()) places.push_back(std::string(home) + "/.dosbox/dosbox-0.74-3.conf");
    return places;
}

bool read_dosbox_text(std::string_view file, std::string_view text, std::string_view home,
                      dosbox_drives &drives, std::string &message) {
    bool in_autoexec = false;
    bool autoexec_found = false;
    place where;
    int number = 0;
    for (const std::string_view raw : text_lines(text)) {
        ++number;
        std::string_view line = trim(raw);
        if (!line.empty() && line.front() == '[') {
            const auto close = line.find(']');
            in_autoexec = close != std::string_view::npos &&
                          lower(trim(line.substr(1, close - 1))) == "autoexec";
            autoexec_found = autoexec_found || in_autoexec;
            continue;
        }
        if (!in_autoexec || line.empty() || line.front() == '#') continue;
        if (line.front() == '@') line = trim(line.substr(1));
        const std::vector<std::string> words = split_words(line);
        if (words.empty()) continue;
        const std::string command = lower(words[0]);
        const std::string at =
            std::string(option) + std::string(file) + ":" + std::to_string(number) + ": ";
        if (command == "mount" || command == "imgmount") {
            // A path whose closing quote is missing would swallow the switches after it.
            if (std::count(line.begin(), line.end(), '"') % 2 != 0) {
                message = at + "a quote is not closed";
                return false;
            }
            mount_line m;
            std::string error;
            const verdict v = take_words(words, m, error) ? mount(m, home, drives) : refuse(error);
            if (v.refused) {
                message = at + v.reason;
                return false;
            }
            if (!v.reason.empty()) {
                // A reason that ends on a drive's colon needs no second one before the line.
                const char *joint = v.reason.back() == ':' ? " " : ": ";
                drives.notes.push_back(at + "skipped, " + v.reason + joint + std::string(line));
            }
            const char letter = m.positional.empty() ? 0 : letter_of(m.positional[0]);
            const auto was = where.mounted.find(letter);
            if (m.unmount && was != std::string::npos) where.mounted.erase(was, 1);
            if (!m.unmount && v.reason.empty()) where.mounted += letter;
        } else if (words.size() == 1 && letter_of(command) != 0 && command.size() == 2) {
            where.drive = letter_of(command);
            where.line = number;
        } else if (command == "cd" || command == "chdir") {
            if (words.size() >= 2) change_dir(words[1], where);
            where.line = number;
        } else if (command.rfind("cd\\", 0) == 0 || command.rfind("cd.", 0) == 0) {
            change_dir(std::string_view(words[0]).substr(2), where); // "cd\kzp", "cd.."
            where.line = number;
        }
    }
    if (where.drive != 0 && find_drive(drives.floppies, drives.fixed, where.drive) != nullptr) {
        drives.cd = std::string(1, where.drive) + ":\\" +
                    where.cwd[static_cast<std::size_t>(where.drive - 'A')];
        drives.cd_from = std::string(option) + std::string(file) + ":" + std::to_string(where.line);
    }
    drives.first_letter = where.mounted.substr(0, 1);
    if (where.mounted.empty()) {
        drives.notes.push_back(std::string(option) + std::string(file) +
                               ": mounts no drive this PC can serve");
        drives.nothing_mounted =
            drives.notes.back() + (autoexec_found ? " (none of its mounts is one it can use)"
                                                  : " (it has no [autoexec] section)");
    }
    note_gap(file, drives);
    return true;
}

namespace {

std::string home_dir() {
    const char *home = std::getenv("HOME");
    return home == nullptr ? "" : home;
}

// The usual places in this process's environment, and those of this host's own.
std::vector<std::string> usual_places() {
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    std::vector<std::string> places = dosbox_conf_places(xdg == nullptr ? "" : xdg, home_dir());
    for (const std::string &p : host_dosbox_places()) places.push_back(p);
    return places;
}

} // namespace

std::string found_dosbox_conf() {
    for (const std::string &p : usual_places()) {
        host_info info;
        if (!info_at(current_dir, p, links::follow, info) && info.kind == file_kind::file) return p;
    }
    return "";
}

std::string shown_conf_path(const std::string &path) {
    const std::string home = home_dir();
    if (!home.empty() && home != "/" && path.rfind(home + "/", 0) == 0)
        return "~" + path.substr(home.size());
    return path;
}

bool read_dosbox_conf(const std::string &file, dosbox_drives &drives, std::string &message) {
    const std::string home = home_dir();
    std::string path = file;
    if (path.empty()) {
        path = found_dosbox_conf();
        if (path.empty()) {
            std::string tried;
            for (const std::string &p : usual_places()) tried += (tried.empty() ? "" : ", ") + p;
            message = std::string(option) + "none of the usual files is there: " + tried;
            return false;
        }
        drives.notes.push_back(std::string(option) + "using " + path);
    }
    host_info info;
    if (!info_at(current_dir, path, links::follow, info) && info.kind == file_kind::dir) {
        message = std::string(option) + "a directory, not a configuration file: " + path;
        return false;
    }
    // A FIFO or a device is never opened to wait on, nor read without end.
    if (!info_at(current_dir, path, links::follow, info) && info.kind != file_kind::file) {
        message = std::string(option) + "not a plain file, not a configuration file: " + path;
        return false;
    }
    // A configuration is a few kilobytes; a bound keeps a device or a wrong file from being
    // read without end.
    constexpr std::size_t most = 1 << 20;
    std::string text;
    if (!read_text_file(path, text, most)) {
        message = std::string(option) + "cannot read " + path;
        return false;
    }
    if (text.size() > most) {
        message = std::string(option) + "larger than 1M, not a configuration file: " + path;
        return false;
    }
    return read_dosbox_text(path, text, home, drives, message);
}

void add_dosbox_drives(const dosbox_drives &drives, machine_config &config) {
    const std::pair<const std::vector<drive_config> *, std::vector<drive_config> *> lists[] = {
        {&drives.floppies, &config.floppies}, {&drives.fixed, &config.fixed}};
    for (const auto &[from, to] : lists)
        for (const drive_config &d : *from) {
            bool named = false;
            for (const drive_config &given : *to) named = named || given.letter == d.letter;
            if (!named) to->push_back(d);
        }
    if (config.cd.empty() && !drives.cd.empty()) {
        config.cd = drives.cd;
        config.cd_from = drives.cd_from;
    }
}

} // namespace pc
