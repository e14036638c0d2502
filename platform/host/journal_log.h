// The lines of a journal's log, written and read in one place. A log is a list of lines, each
// a kind letter and its fields, separated by tabs; the last field (a path or a name) runs to
// the end of the line.
//   R <run>                    the run's name
//   D <disk>                   a disk of the run
//   K <saved> <state> <path>   the old state of path; <saved> the kept file or "-"
//   N <state> <path>           a state the run gives path
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

enum class log_kind : std::uint8_t {
    run,   // R: text is the run's name
    disk,  // D: text is the disk's host path
    kept,  // K: the old state of the path in text, kept in saved
    given, // N: a state the run gives the path in text
};

struct log_line {
    log_kind kind = log_kind::given;
    std::string saved; // kept: the journal's file holding the old one ("-": none)
    std::string state; // kept, given: the path's state
    std::string text;  // the run's name, the disk, or the path inside the disk
};

// The line with its '\n'.
std::string format_line(const log_line &line);
// The line without its '\n'; nothing for one the journal does not write (a line of another
// kind, or one cut short by the end of a run).
std::optional<log_line> parse_line(std::string_view line);

} // namespace pc
