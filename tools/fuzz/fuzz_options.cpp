// The command line is outside input: any bytes, split at NULs into arguments, must either
// be taken or refused with a message, never crash.
#include "platform/machine/config.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::vector<std::string> args = {"kzp"};
    std::string arg;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(arg);
            arg.clear();
        } else {
            arg += static_cast<char>(data[i]);
        }
    }
    args.push_back(arg);
    std::vector<char *> argv;
    for (std::string &a : args) {
        // Help and version print and stop; they are not what is being tried here.
        if (a == "-h" || a == "--help" || a == "-V" || a == "--version") a = "--attributes";
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pc::machine_config config;
    std::string message;
    const int result =
        pc::parse_options(static_cast<int>(args.size()), argv.data(), config, message);
    if (result >= 2 && message.empty()) __builtin_trap(); // a refusal always says why
    return 0;
}
