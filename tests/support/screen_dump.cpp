/*
 * Turns lines of dump output into dump records with a small state machine kept in dump_reader.
 * read_dump_line fills the rows of the newest dump, then its attributes if they follow, and
 * otherwise looks for a header; parse_dumps drives it over a whole text. The reader carries the
 * state between calls, so one reader must be given the lines of one stream in order.
 */
#include "tests/support/screen_dump.h"

#include <charconv>

namespace test {

namespace {

constexpr int dump_rows = 25;
constexpr std::size_t attr_digits = 160;
const std::string header = "=== screen ";
const std::string at_access = ": at disk access ";

// An attribute row, told from a row of glyphs: 80 glyphs never make 160 hex digits.
bool attribute_row(const std::string &line) {
    return line.size() == attr_digits &&
           line.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

} // namespace

std::string dump::text() const {
    std::string t;
    for (const std::string &r : rows) t += r + "\n";
    return t;
}

bool dump::contains(const std::string &s) const {
    return text().find(s) != std::string::npos;
}

bool read_dump_line(dump_reader &reader, const std::string &line) {
    if (reader.rows_left > 0) {
        reader.dumps.back().rows.push_back(line);
        // Reaches zero on the 25th row, so the caller hears of the dump before any attributes have
        // been read.
        reader.attrs_may_follow = --reader.rows_left == 0;
        return reader.attrs_may_follow;
    }
    if (reader.attrs_left > 0) {
        reader.dumps.back().attrs.push_back(line);
        --reader.attrs_left;
        return false;
    }
    const bool attrs_begin = reader.attrs_may_follow && attribute_row(line);
    // The chance lasts for one line: attribute rows are taken only directly after the glyph rows.
    reader.attrs_may_follow = false;
    if (attrs_begin) {
        reader.dumps.back().attrs.push_back(line);
        // The first row is stored already, which leaves 24.
        reader.attrs_left = dump_rows - 1;
        return false;
    }
    // Between dumps, any line but a header is passed over.
    if (line.rfind(header, 0) != 0) return false;
    dump d;
    // Parsing stops at the first character that is no digit, so "=== screen 12: leaving ===" gives
    // 12.
    std::from_chars(line.data() + header.size(), line.data() + line.size(), d.number);
    d.leaving = line.find(": leaving ===") != std::string::npos;
    if (const std::size_t at = line.find(at_access); at != std::string::npos)
        std::from_chars(line.data() + at + at_access.size(), line.data() + line.size(), d.access);
    reader.dumps.push_back(d);
    reader.rows_left = dump_rows;
    return false;
}

std::vector<dump> parse_dumps(const std::string &text) {
    dump_reader reader;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        read_dump_line(reader, text.substr(at, stop - at));
        at = stop + 1;
    }
    return reader.dumps;
}

} // namespace test
