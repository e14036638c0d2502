// DOS's rules for names, pure functions of the text alone: what an 8.3 name may hold, how DOS
// upper-cases a name, and how a pattern with * and ? matches a path. Private to platform/;
// every room of it may use them, as they know nothing of drives, disks or the host.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// Whether name is one DOS name: a base of 1 to 8 characters, then optionally a dot and an
// extension of 1 to 3, each a letter, a digit or one of !#$%&'()-@^_`{}~.
bool valid_dos_name(std::string_view name);
char upper_char(char c); // ASCII letters only, as DOS upper-cases names
std::string upper_name(std::string_view name);

// Matches a DOS path against a pattern with * (any run, '\' included) and ?, ignoring case.
bool match_pattern(std::string_view pattern, std::string_view text);

} // namespace pc
