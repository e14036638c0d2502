/*
 * Turns a log_line into one line of text and back, both ways from one table, so that writer and
 * reader agree on each kind's letter and number of fields. Writing escapes the fields, which
 * leaves tabs and newlines as separators alone. Reading a whole log starts with its front line,
 * which decides whether the fields are unescaped and whether a line that cannot be read marks the
 * log damaged or is passed over.
 */
#include "platform/host/journal_log.h"

#include <array>

namespace pc {

namespace {

struct kind_form {
    log_kind kind;
    char letter;
    std::uint8_t fields; // before the last, which runs to the end of the line
};

// format_line writes a kind with no row here as its bare text, without letter or tab, so a new
// log_kind needs a row.
constexpr std::array<kind_form, 5> forms = {{
    {log_kind::format, 'F', 0},
    {log_kind::run, 'R', 0},
    {log_kind::disk, 'D', 0},
    {log_kind::kept, 'K', 2},
    {log_kind::given, 'N', 1},
}};

constexpr char hex_digits[] = "0123456789ABCDEF";

void escape_into(std::string &out, std::string_view field) {
    for (const char c : field) {
        // Unsigned, since a plain char may be negative: a byte such as C3h in a UTF-8 name would
        // then count as below 20h and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            if (byte < 0x20 || byte == 0x7f) {
                out += "\\x";
                out += hex_digits[byte >> 4];
                out += hex_digits[byte & 0x0f];
            } else {
                out += c;
            }
        }
    }
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The field with its escapes undone; false for a broken escape.
bool unescape(std::string_view field, std::string &out) {
    out.clear();
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (++i == field.size()) return false;
        switch (field[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 'x': {
            // A digit past the end counts as -1, like a bad one, so a field ending in "\x4" is
            // refused and not read beyond its end.
            const int high = i + 1 < field.size() ? hex_value(field[i + 1]) : -1;
            const int low = i + 2 < field.size() ? hex_value(field[i + 2]) : -1;
            if (high < 0 || low < 0) return false;
            out += static_cast<char>(high * 16 + low);
            // Leaves i on the second digit; the loop's own step then passes it.
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

bool take_field(std::string_view field, bool escaped, std::string &out) {
    if (escaped) return unescape(field, out);
    out = field;
    return true;
}

} // namespace

const log_line &log_format_line() {
    // parse_log compares a log's format with this text, so a change here makes logs already
    // written count as damaged.
    static const log_line line{log_kind::format, {}, {}, "2"};
    return line;
}

// A kept line with saved "1", state "=" and text "A/B" becomes "K\t1\t=\tA/B\n"; a given line
// leaves saved out, even where it is set.
std::string format_line(const log_line &line) {
    std::string text;
    for (const kind_form &form : forms) {
        if (form.kind != line.kind) continue;
        text += form.letter;
        text += '\t';
        if (form.fields == 2) {
            escape_into(text, line.saved);
            text += '\t';
        }
        if (form.fields >= 1) {
            escape_into(text, line.state);
            text += '\t';
        }
    }
    escape_into(text, line.text);
    return text + '\n';
}

std::optional<log_line> parse_line(std::string_view text, bool escaped) {
    if (text.size() < 2 || text[1] != '\t') return std::nullopt;
    for (const kind_form &form : forms) {
        if (form.letter != text[0]) continue;
        log_line line;
        line.kind = form.kind;
        std::string_view rest = text.substr(2);
        // Where the kind has one field before the last, that field is the state, so the first slot
        // points there and saved stays empty.
        std::string *fields[2] = {form.fields == 2 ? &line.saved : &line.state, &line.state};
        for (std::uint8_t i = 0; i < form.fields; ++i) {
            const auto tab = rest.find('\t');
            if (tab == std::string_view::npos) return std::nullopt;
            if (!take_field(rest.substr(0, tab), escaped, *fields[i])) return std::nullopt;
            rest.remove_prefix(tab + 1);
        }
        // In an escaped log no field holds a tab of its own.
        if (escaped && rest.find('\t') != std::string_view::npos) return std::nullopt;
        if (!take_field(rest, escaped, line.text)) return std::nullopt;
        return line;
    }
    return std::nullopt;
}

parsed_log parse_log(const std::vector<std::string> &lines) {
    parsed_log log;
    // A first line that is no format line is not lost: the loop below starts at 0 and reads it
    // again, unescaped.
    const std::optional<log_line> first =
        lines.empty() ? std::nullopt : parse_line(lines.front(), true);
    const bool has_format = first && first->kind == log_kind::format;
    const bool escaped = has_format;
    log.has_format = has_format;
    // A format this journal does not know is no log it can read.
    if (has_format && first->text != log_format_line().text) log.damaged = true;
    // Reading goes on past a bad line, so lines may be filled even when damaged is set. A second
    // format line is damage too in an escaped log.
    for (std::size_t i = has_format ? 1 : 0; i < lines.size(); ++i) {
        std::optional<log_line> line = parse_line(lines[i], escaped);
        if (line && line->kind != log_kind::format)
            log.lines.push_back(std::move(*line));
        else if (escaped)
            log.damaged = true;
    }
    return log;
}

} // namespace pc
