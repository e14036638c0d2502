// The lines of a journal's log, written and read in one place. A log is a list of lines, each
// a kind letter and its fields, separated by tabs; the last field (a path or a name) runs to
// the end of the line.
//   F <format>                 the log's format: "2", its fields escaped (below)
//   R <run>                    the run's name
//   D <disk>                   a disk of the run
//   K <saved> <state> <path>   the old state of path; <saved> the kept file or "-"
//   N <state> <path>           a state the run gives path
// A log of format 2 begins with its F line and writes each field escaped, so that any name
// the host allows survives: a backslash as "\\", a tab as "\t", a newline as "\n", a carriage
// return as "\r" and any other byte below 20h, or 7Fh, as "\xHH". A log without an F line
// (written before there was one) has its fields as they are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

enum class log_kind : std::uint8_t {
    format, // F: text is the log's format
    run,    // R: text is the run's name
    disk,   // D: text is the disk's host path
    kept,   // K: the old state of the path in text, kept in saved
    given,  // N: a state the run gives the path in text
};

struct log_line {
    log_kind kind = log_kind::given;
    std::string saved; // kept: the journal's file holding the old one ("-": none)
    std::string state; // kept, given: the path's state
    std::string text;  // the format, the run's name, the disk, or the path inside the disk
};

// The format line every new log begins with.
const log_line &log_format_line();

// The line with its '\n', its fields escaped.
std::string format_line(const log_line &line);
// The line without its '\n' (escaped: as format_line writes it); nothing for one the journal
// does not write (a line of another kind, one cut short, a broken escape).
std::optional<log_line> parse_line(std::string_view line, bool escaped);

// A whole log's lines, each without its '\n', read as its first line says.
struct parsed_log {
    std::vector<log_line> lines; // those the journal writes, in order
    bool has_format = false;     // the log begins with its format line
    // A line of an escaped log that the journal does not write: the log was damaged, or
    // written by someone else.
    bool damaged = false;
};
parsed_log parse_log(const std::vector<std::string> &lines);

} // namespace pc
