// The loader: reads the description of the PC from the command line, brings the machine up
// and starts the program.
#include "platform/machine/machine.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv) {
    pc::machine_config config;
    std::string message;
    const std::string program = argc > 0 ? argv[0] : "kzp";
    const std::string name = program.substr(program.rfind('/') + 1);
    config.program = name;
    const int parsed = pc::parse_options(argc, argv, config, message);
    if (parsed == 1) return 0;
    if (parsed == 2) {
        // A command line written wrong, as against a directory or file that cannot be used.
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", name.c_str(),
                     message.c_str(), name.c_str());
        return 2;
    }
    if (parsed == 3 || !pc::start_machine(config, message)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), message.c_str());
        return 2;
    }
    ProgramStart();
}
