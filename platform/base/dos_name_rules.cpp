/*
 * Judges and compares names from their characters alone, keeping no state between calls. The name
 * check splits a name and holds both halves to one character set. The pattern match folds case
 * through the same upper_char that upper_name uses.
 */
#include "platform/base/dos_name_rules.h"

namespace pc {

namespace {

bool dos_char(char c) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= 'a' && c <= 'z') return true;
    if (c >= '0' && c <= '9') return true;
    for (char s : std::string_view("!#$%&'()-@^_`{}~"))
        if (c == s) return true;
    return false;
}

} // namespace

bool valid_dos_name(std::string_view name) {
    // Splits at the first dot, so a second one, as in A.B.C, lands in the extension and fails
    // dos_char; "." and ".." fail on their empty base.
    const auto dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext =
        dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
    for (char c : base)
        if (!dos_char(c)) return false;
    for (char c : ext)
        if (!dos_char(c)) return false;
    return true;
}

char upper_char(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

std::string upper_name(std::string_view name) {
    std::string u(name);
    for (char &c : u) c = upper_char(c);
    return u;
}

bool match_pattern(std::string_view pattern, std::string_view text) {
    // Iterative glob with one backtrack point for the last '*'.
    std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        // A '*' in the pattern is always the wildcard, even where the text holds a '*'.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || upper_char(pattern[p]) == upper_char(text[t]))) {
            ++p, ++t;
        } else if (star != std::string_view::npos) {
            // The last '*' takes one more character and the rest is tried again: *AB against AAB
            // fails at the second A, then matches from there.
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Pattern left over is no match: AB? fails against AB, as '?' needs a character.
    return p == pattern.size();
}

} // namespace pc
