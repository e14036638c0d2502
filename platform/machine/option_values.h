// The values of the options as the command line's parser takes them, private to platform/.
#pragma once

#include "platform/machine/config.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// Sets message to "OPTION: WHAT" and returns false.
bool option_error(std::string &message, std::string_view option, std::string_view what);
// Splits "L:REST" into the drive letter (upper case) and the rest; false without a letter.
bool split_drive(std::string_view text, char &letter, std::string_view &rest);
// A number of bytes, with the suffix K (and M when allow_m).
bool parse_size(std::string_view text, bool allow_m, std::uint64_t &bytes);
// The drive of that letter among the floppy and fixed drives of options or a configuration.
drive_config *find_drive(std::vector<drive_config> &floppies, std::vector<drive_config> &fixed,
                         char letter);
// Disk N of drive L, from "L:N"; nullptr with a message naming option when there is none.
disk_config *find_disk(machine_config &config, std::string_view option, std::string_view spec,
                       std::string &message);
bool check_events(const std::vector<std::string> &events, std::string_view option,
                  std::string &message);
bool read_keys_file(const std::string &path, std::vector<std::string> &events,
                    std::string &message);
// --fault CODE:OP:PATTERN[:TIMES].
bool parse_fault(std::string_view text, fault_config &fault, std::string &message);
bool directory(const std::string &path);
// True for a regular file, and for a path that does not exist (the open then says so).
bool regular_file(const std::string &path);

} // namespace pc
