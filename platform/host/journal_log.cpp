#include "platform/host/journal_log.h"

#include <array>

namespace pc {

namespace {

struct kind_form {
    log_kind kind;
    char letter;
    std::uint8_t fields; // before the last, which runs to the end of the line
};

constexpr std::array<kind_form, 4> forms = {{
    {log_kind::run, 'R', 0},
    {log_kind::disk, 'D', 0},
    {log_kind::kept, 'K', 2},
    {log_kind::given, 'N', 1},
}};

} // namespace

std::string format_line(const log_line &line) {
    std::string text;
    for (const kind_form &form : forms) {
        if (form.kind != line.kind) continue;
        text += form.letter;
        text += '\t';
        if (form.fields == 2) text += line.saved + '\t';
        if (form.fields >= 1) text += line.state + '\t';
    }
    return text + line.text + '\n';
}

std::optional<log_line> parse_line(std::string_view text) {
    if (text.size() < 2 || text[1] != '\t') return std::nullopt;
    for (const kind_form &form : forms) {
        if (form.letter != text[0]) continue;
        log_line line;
        line.kind = form.kind;
        std::string_view rest = text.substr(2);
        std::string *fields[2] = {form.fields == 2 ? &line.saved : &line.state, &line.state};
        for (std::uint8_t i = 0; i < form.fields; ++i) {
            const auto tab = rest.find('\t');
            if (tab == std::string_view::npos) return std::nullopt;
            *fields[i] = rest.substr(0, tab);
            rest.remove_prefix(tab + 1);
        }
        line.text = rest;
        return line;
    }
    return std::nullopt;
}

} // namespace pc
