// The inside of the virtual PC, shared by its own parts: the machine's configuration as the
// options describe it, and the hooks between the services, the drive table and the back
// ends. Nothing above platform/ includes this, apart from tests that build a machine.
#pragma once

#include "platform/pc.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// ---- configuration ----

struct disk_config {
    std::string host_dir; // empty: an empty slot ("-")
    bool write_protected = false;
    std::int64_t free_bytes = -1;    // -1: the host's own free space is the limit
    std::uint32_t cluster_bytes = 0; // 0: the default of the drive's kind
};

// The cluster sizes of a disk where --cluster does not set one, as DOS formats them: a
// high-density floppy and a hard disk of a few hundred megabytes.
constexpr std::uint32_t floppy_cluster_bytes = 1024;
constexpr std::uint32_t fixed_cluster_bytes = 2048;
constexpr std::uint32_t max_cluster_bytes = 64 * 1024;

struct drive_config {
    char letter = 0;
    bool floppy = false;
    std::vector<disk_config> disks; // a fixed disk has exactly one
};

enum class disk_op : std::uint8_t {
    open,
    create,
    read,
    write,
    close,
    remove,
    mkdir,
    find,       // 4Eh
    rename,     // 56h
    free_space, // 36h
};
const char *disk_op_name(disk_op op);

struct fault_config {
    std::uint8_t code = 0;
    bool any_op = false;
    disk_op op = disk_op::open;
    std::string pattern;    // DOS path pattern with * and ?
    std::int32_t times = 1; // -1: always
};

struct machine_config {
    std::vector<drive_config> floppies; // A: and B: as given
    std::vector<drive_config> fixed;    // C:, D:, ... in order
    std::string first_drive_given;      // the letter of the first drive option, for --cd's default
    std::string cd;                     // the current drive and directory at start; empty: default
    std::string cd_from = "--cd";       // what gave cd, to name in a message
    std::uint32_t memory_bytes = 600 * 1024;
    std::vector<fault_config> faults;
    bool headless = false;
    std::vector<std::string> events;
    std::string screens_file;
    bool attributes = false;
    std::string keys_stream;           // --keys-file on a pipe: events read as they are needed
    std::string trace_file;            // every disk access, one line each
    std::uint32_t stop_at_access = 0;  // end the process abruptly at this disk access (from 1)
    std::uint32_t fault_at_access = 0; // raise fault_at_code at this disk access
    std::uint8_t fault_at_code = 0;
    std::uint32_t full_at_access = 0; // the disk of this access (a write) is full from it on
    bool trace_free = false;          // the trace's write lines name the disk and its free bytes
};

// Parses the command line. Returns 0 when the machine should run, 1 when help or the version
// was printed, 2 for an unusable option (message names it).
int parse_options(int argc, char **argv, machine_config &config, std::string &message);

// Brings the machine up: drives, memory, keyboard source, dumps. Returns false with a message
// naming the option when a directory or file given cannot be used.
bool start_machine(const machine_config &config, std::string &message);

// Ends the process the way the machine ends: files left open are discarded, the back end gives
// the terminal back, the dumps file is closed.
[[noreturn]] void end_machine(int status);

// ---- video: the cell store ----

constexpr int screen_columns = 80;
constexpr int screen_rows = 25;

// Cell (col, row) as the BIOS keeps it: attribute in the high byte, character in the low.
std::uint16_t screen_cell(int col, int row);
// The screen as it was before the last mode set, if nothing has been written since then;
// otherwise the screen as it is. What the program ended with, for the leaving dump.
std::uint16_t final_screen_cell(int col, int row);
std::uint16_t cursor_shape();
int cursor_col();
int cursor_row();
// Bumped on every change of a cell, the cursor or its shape, so a back end knows when to draw.
std::uint32_t screen_generation();

// ---- keyboard sources ----

struct key_event {
    std::uint16_t key = 0; // scan code in the high byte, character in the low
    bool disk_action = false;
    bool insert = false; // insert (or else eject)
    char drive = 0;
    int disk = 0; // from 1
};
// Parses one event name of --keys; false when it names nothing.
bool parse_key_event(const std::string &name, key_event &event);

std::uint16_t headless_read_key();

bool terminal_start(std::string &message);
std::uint16_t terminal_read_key();
void terminal_refresh(); // draw what changed, when enough time has passed
void terminal_end();

// Appends a dump of the screen to the --screens file, if one is given.
void dump_screen(bool leaving);

// ---- drives and disks ----

constexpr int max_drives = 26;
int drive_count(); // A:, B: and the fixed disks, up to the last letter given
// False for a letter past the last drive or left out between fixed disks.
bool drive_exists(int drive);
bool drive_is_floppy(int drive);
// The disk in drive (its own slot index, from 0), or -1 when the drive is empty.
int inserted_disk(int drive);
int disk_count(int drive);
const std::string &disk_label(int drive, int disk); // the host directory's last name
// Puts disk (from 0) into a floppy drive, or -1 to eject. False when there is no such disk.
bool change_disk(int drive, int disk);
// The drive that really serves a letter: B: is A: when only A: was given.
int physical_drive(int drive);

struct disk_state;
// The disk now in the drive, or nullptr when it is empty.
disk_state *disk_in(int drive);
const std::string &disk_root(const disk_state *disk); // host directory, no trailing '/'
bool disk_protected(const disk_state *disk);
// Free space in whole clusters, as DOS counts it: a file takes its size rounded up to the
// disk's cluster size. Where neither --free nor --full-at limits the disk, the host's own
// free space is the limit and these keep no count.
std::uint32_t disk_cluster_bytes(const disk_state *disk);
std::int64_t disk_free_clusters(const disk_state *disk); // or -1 where the host limits it
// The size a file of size bytes may grow to on the disk: the clusters it holds and every free
// one; -1 where the host limits the disk.
std::int64_t disk_room_for(const disk_state *disk, std::int64_t size);
// A file on the disk went from `from` bytes to `to`: clusters are taken or given back.
void disk_resize(disk_state *disk, std::int64_t from, std::int64_t to);
// From now on the disk has no room but what deletes and truncations give back.
void disk_fill(disk_state *disk);

std::string &drive_cwd(int drive); // the current directory, DOS style, without leading '\'

// ---- the critical-error path ----

// Counts and traces a disk access; ends the process at --stop-at's access. Returns the code
// of a --fault that this access meets, or -1.
int disk_access(disk_op op, const std::string &dos_path);
// With --trace-free, after a write on drive: a trace line "N room L:D BYTES", the bytes the
// disk (D from 1 in drive L:) has left after write access N, or -1 where the host limits it.
void trace_room(int drive);
// True when the access being served is the one --full-at names.
bool disk_full_now();
// Raises a critical error through the interrupt 24h vector and returns the handler's answer.
std::uint8_t raise_critical(std::uint8_t code, int drive, bool writing);

// Files still open are discarded (never committed half-written).
void discard_open_files();

// ---- code page 437 ----

// The Unicode code point of a code page 437 character as the screen shows it (0 as a space).
char32_t cp437_glyph(std::uint8_t ch);
// Appends the UTF-8 form of a code point.
void append_utf8(std::string &out, char32_t cp);

} // namespace pc
