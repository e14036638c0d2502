// Lines for the user on stderr, each after the program's name: "kzp: --fixed: no such
// directory: x (drive C:)". The name is set once, as the program starts.
#pragma once

#include <string>

namespace pc {

// Takes the program's name from argv0: what follows its last '/'.
void set_program_name(const std::string &argv0);
// The program's name; "kzp" until it is set (in a program that embeds the machine).
const std::string &program_name();

// Writes "NAME: line" and a newline on stderr, NAME the program's name.
void warn(const std::string &line);

} // namespace pc
