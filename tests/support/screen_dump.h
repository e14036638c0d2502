// The screen dumps of --screens read back, the one reader of their format for the tests
// (from a dumps file) and the proof tools (from a pipe, a line at a time as the program writes
// them). A dump is a header line "=== screen N: WHAT ===", 25 rows of 80 glyphs, and with
// --attributes 25 rows of 160 hex digits. WHAT is "waiting for a key", "leaving", or for
// --dump-at "at disk access N".
#pragma once

#include <string>
#include <vector>

namespace test {

struct dump {
    int number = 0;                 // N of the header, from 1
    bool leaving = false;           // the dump the program left with
    int access = 0;                 // N of a dump at disk access N (--dump-at), else 0
    std::vector<std::string> rows;  // 25 rows of 80 glyphs
    std::vector<std::string> attrs; // 25 rows of 160 hex digits, with --attributes
    std::string text() const;       // the rows joined with newlines
    bool contains(const std::string &s) const;
};

// Where a reader fed a line at a time has got to.
struct dump_reader {
    std::vector<dump> dumps;       // every dump begun, in order
    int rows_left = 0;             // the rows the last of them still lacks
    bool attrs_may_follow = false; // its rows are whole: the next line may begin its attributes
    int attrs_left = 0;            // the attribute rows it still lacks, once they have begun
};

// Takes one line, without its line end. True when the line completes a dump's rows: that
// dump is then reader.dumps.back(), and attribute rows that follow are added to it.
bool read_dump_line(dump_reader &reader, const std::string &line);

// Every dump of a dumps file's text, the last one even where the text cuts it short.
std::vector<dump> parse_dumps(const std::string &text);

} // namespace test
