// The machine's configuration as the options describe it, private to platform/.
#pragma once

#include "platform/dos/drive_table.h"
#include "platform/dos/probes.h"
#include "platform/machine/host_texts.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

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
    std::string pictures_dir;                    // a PNG of each dump goes here; empty: none
    std::string font_file = default_font_file(); // the pictures' font
    std::string keys_stream;           // --keys-file on a pipe: events read as they are needed
    std::string trace_file;            // every disk access, one line each
    std::uint32_t stop_at_access = 0;  // end the process abruptly at this disk access (from 1)
    std::uint32_t dump_at_access = 0;  // dump the screen at this disk access
    std::uint32_t fault_at_access = 0; // raise fault_at_code at this disk access
    std::uint8_t fault_at_code = 0;
    std::uint32_t full_at_access = 0; // the disk of this access (a write) is full from it on
    bool trace_free = false;          // the trace's write lines name the disk and its free bytes
    bool no_links = false;            // the host's hard links fail, as without them
};

// Whether the options give the PC a drive at all: without one there is nothing to install
// from or onto.
bool drives_given(const machine_config &config);
// The line for a start given no drive: what to give, and the configuration of an emulator
// that --dosbox would use, looked at but never read.
std::string no_drive_message();

// Parses the command line. Returns 0 when the machine should run, 1 when help or the version
// was printed, 2 for a command line written wrong, 3 for a file it names that cannot be used
// (the message names the option).
int parse_options(int argc, char **argv, machine_config &config, std::string &message);

} // namespace pc
