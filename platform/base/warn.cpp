#include "platform/base/warn.h"

#include <cstdio>

namespace pc {

namespace {

struct warn_state {
    std::string program = "kzp"; // the program's name, set by the loader at start
};

warn_state warning;

} // namespace

void set_program_name(const std::string &argv0) {
    warning.program = argv0.substr(argv0.rfind('/') + 1);
}

const std::string &program_name() {
    return warning.program;
}

void warn(const std::string &line) {
    std::fprintf(stderr, "%s: %s\n", warning.program.c_str(), line.c_str());
}

} // namespace pc
