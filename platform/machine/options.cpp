// The command line: it describes the PC the installer runs on, as an emulator's mount
// commands do, through a table of the options. Every message names the option it is about.
#include "platform/backends/key_events.h"
#include "platform/base/numbers.h"
#include "platform/base/warn.h"
#include "platform/dos/memory.h"
#include "platform/machine/config.h"
#include "platform/machine/dosbox_conf.h"
#include "platform/machine/host_texts.h"
#include "platform/machine/option_values.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace pc {

namespace {

// The help prints this text with printf, which fills in the program's name, so a percent sign
// added here would be read as a format; the texts that follow it go out through fwrite as they
// are.
constexpr std::string_view usage_text =
    "usage: %s [options]\n"
    "Runs the installer on a virtual PC whose drives are host directories and floppy images.\n"
    "Name at least one drive: with --floppy, --fixed or --dosbox.\n"
    "\n"
    "Drives:\n";

// Then the host's own lines of --floppy and --fixed (host_texts.h), and these.
constexpr std::string_view drive_text =
    "  --dosbox [FILE]            the drives that the [autoexec] mounts of a DOSBox\n"
    "                             configuration make (default: ./dosbox.conf, then the\n"
    "                             DOSBox Staging and DOSBox 0.74 files in your home); the\n"
    "                             options beside it add drives or replace those it names.\n"
    "                             Close DOSBox (or remount its drives) first: it caches\n"
    "                             what it has read\n"
    "  --cd PATH                  current drive and directory at start (default: the root of\n"
    "                             the first drive given)\n"
    "  --protect L:N              disk N (from 1) of drive L: is write-protected\n"
    "  --free L:N=SIZE            disk N of drive L: has SIZE bytes free (suffixes K, M),\n"
    "                             counted in whole clusters\n"
    "  --cluster L:N=SIZE         disk N of drive L: hands out space in clusters of SIZE bytes,\n"
    "                             a power of two up to 64K (default 1K on floppies, 2K on\n"
    "                             fixed disks)\n"
    "  --memory SIZE              largest free block of conventional memory (default 600K)\n"
    "  --fault CODE:OP:PATTERN[:TIMES]\n"
    "                             make matching disk accesses raise critical error CODE\n"
    "Running (in a terminal of at least 80x24 unless --keys or --keys-file is given):\n"
    "  --keys EVENTS              headless: use these events, one per wait for a key\n"
    "  --keys-file FILE           headless: the events from FILE ('#' starts a comment)\n"
    "  --screens FILE             append a dump of the screen at each wait and on leaving\n"
    "  --attributes               the dumps carry each cell's attribute too\n"
    "  --pictures DIR             also write each dump as a picture, DIR/NNN.png\n";

// After the host's own lines of --font.
constexpr std::string_view tail_text =
    "  -h, --help                 this text\n"
    "  -V, --version              the version\n"
    "Tests of the virtual PC:\n"
    "  --trace FILE               list every disk access, numbered from 1\n"
    "  --trace-free               the trace adds after each write the room left on its disk\n"
    "  --stop-at N                end the process abruptly at disk access N, as a power cut\n"
    "  --fault-at N:CODE          disk access N raises critical error CODE\n"
    "  --full-at N                disk access N, a write, comes up short as on a full disk,\n"
    "                             and that disk stays full from then on\n"
    "  --dump-at N                also dump the screen at disk access N\n"
    "  --no-links                 the disks' hard links fail, as on a file system without\n"
    "                             them: the journal keeps copies of the files it keeps\n";

constexpr std::string_view version_text = "(KZP) 1.0";

// The order is free: each row of option_table names its id, and take_option's switch goes by the
// id alone.
enum class option_id : std::uint8_t {
    help,
    dosbox,
    trace_free,
    no_links,
    cluster,
    version,
    attributes,
    floppy,
    fixed,
    cd,
    protect,
    free,
    memory,
    fault,
    keys,
    keys_file,
    screens,
    trace,
    stop_at,
    fault_at,
    full_at,
    pictures,
    font,
    dump_at,
};

// parse_options settles the value by this kind before take_option sees the option. A flag
// therefore comes with an empty value, and so does an optional value that was not given.
enum class value_kind : std::uint8_t {
    none,     // a flag
    needed,   // --option VALUE or --option=VALUE
    optional, // the next argument is the value unless it is an option itself
};

// One row of option_table. The names are matched after any "=VALUE" has been cut off, so they are
// written here without it.
struct option_spec {
    std::string_view name;
    std::string_view short_name; // empty when there is none
    option_id id;
    value_kind value;
    bool about_disks; // taken once every drive is known, whatever the order on the line
};

constexpr auto none = value_kind::none;
constexpr auto needed = value_kind::needed;

// A new option needs a row here, an id, a case in take_option and the count raised. Too many rows
// do not compile, but too few leave blank ones, whose empty name an empty argument would match and
// whose id would be the first, help.
constexpr std::array<option_spec, 24> option_table = {{
    {"--help", "-h", option_id::help, none, false},
    {"--version", "-V", option_id::version, none, false},
    {"--attributes", "", option_id::attributes, none, false},
    {"--dosbox", "", option_id::dosbox, value_kind::optional, false},
    {"--floppy", "", option_id::floppy, needed, false},
    {"--fixed", "", option_id::fixed, needed, false},
    {"--cd", "", option_id::cd, needed, false},
    {"--protect", "", option_id::protect, needed, true},
    {"--free", "", option_id::free, needed, true},
    {"--cluster", "", option_id::cluster, needed, true},
    {"--memory", "", option_id::memory, needed, false},
    {"--fault", "", option_id::fault, needed, false},
    {"--keys", "", option_id::keys, needed, false},
    {"--keys-file", "", option_id::keys_file, needed, false},
    {"--screens", "", option_id::screens, needed, false},
    {"--pictures", "", option_id::pictures, needed, false},
    {"--font", "", option_id::font, needed, false},
    {"--trace", "", option_id::trace, needed, false},
    {"--trace-free", "", option_id::trace_free, none, false},
    {"--stop-at", "", option_id::stop_at, needed, false},
    {"--fault-at", "", option_id::fault_at, needed, false},
    {"--full-at", "", option_id::full_at, needed, false},
    {"--dump-at", "", option_id::dump_at, needed, false},
    {"--no-links", "", option_id::no_links, none, false},
}};

// Names match whole, with no abbreviations. The test for an empty short name keeps an empty
// argument from matching a row that has none.
const option_spec *find_option(std::string_view arg) {
    for (const option_spec &o : option_table)
        if (arg == o.name || (!o.short_name.empty() && arg == o.short_name)) return &o;
    return nullptr;
}

// What taking an option gives: go on, stop having printed help or the version, or refuse.
constexpr int taken = 0;
// parse_options returns these numbers as they are and the loader tests them as 1, 2 and 3, so they
// must change together. After printed the process ends with 0; after refused the message is
// followed by the hint to try --help; after unusable it stands alone. Both of these end with 2.
constexpr int printed = 1;
constexpr int refused = 2;
// A file the option names cannot be used: not a command line written wrong.
constexpr int unusable = 3;

// Sets the message and gives the result in one step, so that a refusal is a single return
// statement.
int refuse(std::string &message, std::string text) {
    message = std::move(text);
    return refused;
}

// An option put off until the drives are known. The pointer stays good because option_table lasts
// as long as the program; the strings are copies, since those of the parse loop are gone with each
// turn.
struct pending {
    const option_spec *option;
    std::string arg;
    std::string value;
};

// What the parse gathers besides the configuration.
struct parse_state {
    std::vector<pending> later; // options about disks, taken once all drives are known
    bool dosbox_given = false;
    bool font_given = false; // --font, which only the pictures use
    dosbox_drives dosbox;    // the drives of --dosbox, added once the other options are known
};

// --dosbox [FILE].
int take_dosbox(const std::string &value, parse_state &state, machine_config &config,
                std::string &message) {
    // The state has room for the drives of one configuration, so a second --dosbox is refused even
    // when it names the same file.
    if (state.dosbox_given) return refuse(message, "--dosbox: given twice");
    state.dosbox_given = true;
    // Only the reading is done here. The drives wait in state.dosbox until parse_options has taken
    // the other options, so that --floppy and --fixed count the same before and after --dosbox.
    if (!read_dosbox_conf(value, state.dosbox, message)) return unusable;
    // A configuration that mounts nothing this PC can serve would start an empty PC.
    if (!state.dosbox.nothing_mounted.empty()) {
        message = state.dosbox.nothing_mounted;
        return unusable;
    }
    for (const std::string &note : state.dosbox.notes) warn(note);
    // The first option on the line to name a drive decides where the machine starts without --cd,
    // so --dosbox before --fixed puts the configuration's first letter here, and after it changes
    // nothing.
    if (config.first_drive_given.empty()) config.first_drive_given = state.dosbox.first_letter;
    return taken;
}

// --floppy L:DISK[,DISK...] and --fixed L:DIR.
int take_drive(const std::string &arg, const std::string &value, bool floppy,
               machine_config &config, std::string &message) {
    // Every check comes before the drive is added, so a refused option leaves the configuration's
    // lists as they were.
    char letter = 0;
    std::string_view rest;
    if (!split_drive(value, letter, rest) || rest.empty())
        return refuse(message, arg + ": expected L:" + (floppy ? "DISK[,DISK...]" : "DIR") +
                                   ", got " + value);
    if (floppy && letter != 'A' && letter != 'B')
        return refuse(message, arg + ": floppy drives are A: and B:, not " + letter + ":");
    if (!floppy && letter < 'C')
        return refuse(message, arg + ": fixed disks are C: and on, not " + letter + ":");
    // Only the drives of --floppy and --fixed are in these lists by now, for parse_options adds
    // those of --dosbox at its end. A letter that the configuration mounts too is therefore not
    // taken for a double here.
    if (find_drive(config.floppies, config.fixed, letter) != nullptr)
        return refuse(message, arg + ": drive " + letter + ": is given twice");
    drive_config drive;
    drive.letter = letter;
    drive.floppy = floppy;
    if (floppy) {
        // Split by hand: a string stream would bring up the C++ locales, most of what a short
        // run would otherwise load.
        std::string_view list(rest);
        // "install,game2" gives "install", then the prefix up to and with the comma goes and
        // "game2" is the last, having no comma after it.
        while (!list.empty()) {
            const auto comma = list.find(',');
            const std::string_view disk = list.substr(0, comma);
            drive.disks.push_back(disk_config{disk == "-" ? "" : std::string(disk)});
            if (comma == std::string_view::npos) break;
            list.remove_prefix(comma + 1);
            // A comma at the end stands for one more slot: after "install," nothing is left of the
            // list, the loop would stop, and the slot would be lost without this line.
            if (list.empty()) drive.disks.push_back(disk_config{""});
        }
        config.floppies.push_back(drive);
    } else {
        drive.disks.push_back(disk_config{std::string(rest)});
        config.fixed.push_back(drive);
    }
    // start_cd falls back on this letter when --cd is not given, so a later drive must not replace
    // it.
    if (config.first_drive_given.empty()) config.first_drive_given = std::string(1, letter);
    return taken;
}

// Events are added to those already there, so --keys and --keys-file may be repeated and their
// events follow each other in the order of the line. They are checked first: one unknown event and
// none of them is added.
int take_events(const std::string &arg, const std::vector<std::string> &events,
                machine_config &config, std::string &message) {
    if (!check_events(events, arg, message)) return refused;
    config.headless = true;
    config.events.insert(config.events.end(), events.begin(), events.end());
    return taken;
}

int take_keys_file(const std::string &value, machine_config &config, std::string &message) {
    // Asked before regular_file, which is false for a directory too and would send it on to be
    // read as a pipe.
    if (directory(value)) {
        message = "--keys-file: a directory, not a file of events: " + value;
        return unusable;
    }
    if (!regular_file(value)) {
        // A pipe is read as the program waits, so a driver can answer what it sees.
        config.headless = true;
        // Only the path is kept. Its events cannot be checked now, as those of a plain file are
        // below, because they have not been written yet.
        config.keys_stream = value;
        return taken;
    }
    std::vector<std::string> events;
    if (!read_keys_file(value, events, message)) return unusable;
    // take_events says refused for an unknown event, but here the fault lies in the file and not
    // in the command line, so it becomes unusable and the loader leaves out its hint to try
    // --help.
    return take_events("--keys-file", events, config, message) == taken ? taken : unusable;
}

// --fault-at N:CODE and --full-at N.
int take_access(const std::string &arg, const std::string &value, bool fault,
                machine_config &config, std::string &message) {
    // Both numbers start at 0, and accesses are numbered from 1, so the test for 0 below refuses
    // an access that was written as 0.
    std::uint64_t n = 0;
    std::uint64_t code = 0;
    const auto colon = value.find(':');
    // With "12:10" the part before the colon gives access 12 and the part after it code 10. The
    // test for npos must come first, since the parts are cut at the colon. Names of codes, which
    // --fault takes, are not known here.
    const bool ok = fault ? colon != std::string::npos && parse_number(value.substr(0, colon), n) &&
                                parse_number(value.substr(colon + 1), code) && code <= 255
                          : parse_number(value, n);
    if (!ok || n == 0 || n > 0xFFFFFFFFu)
        return refuse(message, arg + ": expected " + (fault ? "N:CODE" : "N") + ", got " + value);
    if (fault) {
        config.fault_at_access = static_cast<std::uint32_t>(n);
        config.fault_at_code = static_cast<std::uint8_t>(code);
    } else {
        config.full_at_access = static_cast<std::uint32_t>(n);
    }
    return taken;
}

// --free L:N=SIZE and --cluster L:N=SIZE.
int take_disk_size(const std::string &arg, const std::string &value, machine_config &config,
                   std::string &message) {
    // The two options share this path and are told apart by name, which works because
    // parse_options has already cut any "=VALUE" off arg.
    const bool cluster = arg == "--cluster";
    // "C:1=20M" is cut at the first equals sign into "C:1" and 20 * 1048576 = 20971520 bytes. For
    // --cluster the suffix M is not allowed, and the size must have a single bit set: 4096 & 4095
    // is 0 and passes, 3072 & 3071 is 2048 and is refused.
    const auto eq = value.find('=');
    std::uint64_t bytes = 0;
    if (eq == std::string::npos ||
        !parse_size(std::string_view(value).substr(eq + 1), !cluster, bytes))
        return refuse(message, arg + ": expected L:N=SIZE, got " + value);
    // DOS's clusters are whole numbers of sectors, and sectors powers of two.
    if (cluster && (bytes == 0 || bytes > max_cluster_bytes || (bytes & (bytes - 1)) != 0))
        return refuse(message, "--cluster: expected a power of two up to 64K, got " + value);
    // Works only once all drives are in the configuration, which the about_disks mark of both
    // options sees to. The size has been checked by now, so a wrong size is reported before a
    // wrong disk.
    disk_config *disk = find_disk(config, arg, value.substr(0, eq), message);
    if (disk == nullptr) return refused;
    if (cluster)
        disk->cluster_bytes = static_cast<std::uint32_t>(bytes);
    else
        disk->free_bytes = static_cast<std::int64_t>(bytes);
    return taken;
}

int take_option(const option_spec &o, const std::string &arg, const std::string &value,
                parse_state &state, machine_config &config, std::string &message) {
    // There is no default case, so a compiler can warn when an id has none of its own.
    switch (o.id) {
    case option_id::help:
        std::printf(usage_text.data(), program_name().c_str());
        for (const std::string_view text :
             {drive_options_help(), drive_text, font_option_help(), tail_text})
            std::fwrite(text.data(), 1, text.size(), stdout);
        return printed;
    case option_id::version:
        std::printf("%s %s\n", program_name().c_str(), version_text.data());
        return printed;
    case option_id::attributes: config.attributes = true; return taken;
    case option_id::dosbox: return take_dosbox(value, state, config, message);
    case option_id::floppy: return take_drive(arg, value, true, config, message);
    case option_id::fixed: return take_drive(arg, value, false, config, message);
    // Taken unchecked, since the drives may still follow on the line; start_cd checks it when the
    // machine starts. Given twice, the last one holds, as for the other options that only store
    // their value.
    case option_id::cd: config.cd = value; return taken;
    case option_id::protect: {
        disk_config *disk = find_disk(config, arg, value, message);
        if (disk == nullptr) return refused;
        disk->write_protected = true;
        return taken;
    }
    case option_id::free:
    case option_id::cluster: return take_disk_size(arg, value, config, message);
    case option_id::memory: {
        std::uint64_t bytes = 0;
        if (!parse_size(value, false, bytes) || bytes > max_free_bytes)
            return refuse(message, "--memory: expected a size up to " +
                                       std::to_string(max_free_bytes / 1024) + "K, got " + value);
        // Rounded down to whole paragraphs of 16 bytes, the unit in which DOS hands out memory:
        // 1000 gives 62 * 16 = 992.
        config.memory_bytes = static_cast<std::uint32_t>(bytes / 16 * 16);
        return taken;
    }
    case option_id::fault: {
        // A fresh fault for each option, so nothing of an earlier --fault shows through where this
        // one leaves a part out; the faults are kept in the order of the line.
        fault_config fault;
        if (!parse_fault(value, fault, message)) return refused;
        config.faults.push_back(fault);
        return taken;
    }
    case option_id::keys: {
        // split_events only takes the list apart; take_events checks each event and makes the run
        // headless.
        std::vector<std::string> events;
        split_events(value, events);
        return take_events(arg, events, config, message);
    }
    case option_id::keys_file: return take_keys_file(value, config, message);
    case option_id::screens: config.screens_file = value; return taken;
    case option_id::pictures:
        if (value.empty()) return refuse(message, "--pictures: expected a directory");
        config.pictures_dir = value;
        return taken;
    case option_id::font:
        config.font_file = value;
        // Remembered apart from font_file, so that parse_options can refuse a --font without
        // --pictures once the whole line is read, whichever of the two comes first.
        state.font_given = true;
        return taken;
    case option_id::trace: config.trace_file = value; return taken;
    case option_id::trace_free: config.trace_free = true; return taken;
    case option_id::no_links: config.no_links = true; return taken;
    case option_id::stop_at:
    case option_id::dump_at: {
        // Accesses are numbered from 1 and kept in 32 bits, so 0 and anything above 0xFFFFFFFF are
        // refused before the cast could cut them.
        std::uint64_t n = 0;
        if (!parse_number(value, n) || n == 0 || n > 0xFFFFFFFFu)
            return refuse(message, arg + ": expected a number from 1, got " + value);
        (o.id == option_id::stop_at ? config.stop_at_access : config.dump_at_access) =
            static_cast<std::uint32_t>(n);
        return taken;
    }
    case option_id::fault_at: return take_access(arg, value, true, config, message);
    case option_id::full_at: return take_access(arg, value, false, config, message);
    }
    // Not reached while each id has its case above; the function still has to return a value.
    return refused;
}

} // namespace

// To be asked after parse_options has returned 0, as the loader does, for the drives of --dosbox
// join the lists only at its end. A drive whose only slot is '-' counts as given.
bool drives_given(const machine_config &config) {
    return !config.floppies.empty() || !config.fixed.empty();
}

std::string no_drive_message() {
    const std::string name = program_name();
    std::string message = "no drive given: name the PC's drives with --floppy, --fixed or "
                          "--dosbox (see '" +
                          name + " --help')";
    // A configuration found on the host is only named, not used: the user has to ask for it with
    // --dosbox.
    if (const std::string found = found_dosbox_conf(); !found.empty())
        message += "; found " + shown_conf_path(found) + ": " + name + " --dosbox uses it";
    return message;
}

// Options are taken in the order of the line and the first that fails ends the parse, so config
// may be half filled unless the result is 0. Three things wait for the end of the line: the check
// of --font, the drives of --dosbox and the options about single disks.
int parse_options(int argc, char **argv, machine_config &config, std::string &message) {
    parse_state state;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool has_value = false;
        const auto eq = arg.find('=');
        // Only the first equals sign parts name and value, so "--free=C:1=20M" gives "--free" and
        // "C:1=20M". Arguments without the two dashes are left whole: "-h=x" is an unknown option.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.erase(eq);
            has_value = true;
        }
        const option_spec *o = find_option(arg);
        if (o == nullptr) return refuse(message, "unknown option: " + arg);
        if (o->value == value_kind::none && has_value)
            return refuse(message, arg + ": takes no value, got " + arg + "=" + value);
        // The next argument is the value even if it starts with a dash: "--cd --help" takes
        // "--help" as the path. Stepping i keeps the loop from reading it again as an option.
        if (o->value == value_kind::needed && !has_value) {
            if (i + 1 >= argc) return refuse(message, arg + ": needs a value");
            value = argv[++i];
        }
        // With nothing after it, or with another option next, the value stays empty and --dosbox
        // looks in its default places. A file whose name starts with a dash can still be given as
        // "--dosbox=-name".
        if (o->value == value_kind::optional && !has_value && i + 1 < argc && argv[i + 1][0] != '-')
            value = argv[++i];
        if (o->about_disks) {
            // Put off so that "--protect A:2" may stand before the --floppy that gives A: its
            // second disk. Its value is checked only then, so a fault in a later option is
            // reported first.
            state.later.push_back({o, arg, value});
            continue;
        }
        const int result = take_option(*o, arg, value, state, config, message);
        if (result != taken) return result;
    }
    // The font is the pictures': without them it would be read for nothing.
    if (state.font_given && config.pictures_dir.empty())
        return refuse(message, "--font: the font of the pictures, given without --pictures");
    // Must stand between the two passes: after the first, so that the drives named on the line are
    // known, and before the second, so that --protect, --free and --cluster can name disks of the
    // configuration.
    if (state.dosbox_given) add_dosbox_drives(state.dosbox, config);
    for (const pending &p : state.later) {
        const int result = take_option(*p.option, p.arg, p.value, state, config, message);
        if (result != taken) return result;
    }
    // A configuration may leave gaps between fixed disks, as an emulator allows.
    for (std::size_t i = 0; !state.dosbox_given && i < config.fixed.size(); ++i) {
        // No letter is in the list twice, so N drives follow each other from C: just when the
        // first N letters are all there. With C: and E: there are two drives, the second turn
        // looks for D:, and D: is named as missing. The order of the options does not matter.
        bool present = false;
        for (const drive_config &d : config.fixed)
            present = present || d.letter == 'C' + static_cast<char>(i);
        if (!present) {
            message = std::string("--fixed: fixed disks follow each other from C:, but ") +
                      static_cast<char>('C' + i) + ": is missing";
            return 2;
        }
    }
    // This 0 is the loader's sign to go on; that there is a drive at all has not been tested here,
    // and the loader asks drives_given for it.
    return 0;
}

} // namespace pc
