// The loader: reads the description of the PC from the command line, brings the machine up
// and starts the program.
#include "platform/base/warn.h"
#include "platform/machine/machine.h"
#include "platform/seam/processes.h"

#include <string>
#include <vector>

int main(int argc, char **argv) {
    pc::machine_config config;
    std::string message;
    // The arguments as the host gives them in UTF-8 (on Windows, from its wide command line).
    std::vector<std::string> args = pc::program_arguments(argc, argv);
    std::vector<char *> arg_ptrs;
    for (std::string &a : args) arg_ptrs.push_back(a.data());
    arg_ptrs.push_back(nullptr);
    argc = static_cast<int>(args.size());
    argv = arg_ptrs.data();
    pc::set_program_name(argc > 0 ? argv[0] : "kzp");
    const int parsed = pc::parse_options(argc, argv, config, message);
    if (parsed == 1) return 0;
    if (parsed == 2) {
        // A command line written wrong, as against a directory or file that cannot be used.
        pc::warn(message + "\nTry '" + pc::program_name() + " --help' for more information.");
        return 2;
    }
    // A first start often names no drive: it is told what to give, before anything starts.
    if (parsed == 0 && !pc::drives_given(config)) {
        pc::warn(pc::no_drive_message());
        return 2;
    }
    if (parsed == 3 || !pc::start_machine(config, message)) {
        pc::warn(message);
        return 2;
    }
    ProgramStart();
}
