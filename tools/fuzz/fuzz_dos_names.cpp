// DOS names against what a host directory and a caller may hand in: the 8.3 check, the
// canonical form of a path (which never leaves its drive), and fault patterns.
#include "platform/dos/dos_names.h"
#include "platform/dos/drive_table.h"
#include "platform/machine/machine.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

bool started = false;

void start() {
    pc::machine_config config;
    config.fixed.push_back(pc::drive_config{'C', false, {pc::disk_config{"/tmp"}}});
    config.headless = true;
    std::string message;
    started = pc::start_machine(config, message);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (!started) start();
    const std::string text(reinterpret_cast<const char *>(data), size);
    const auto cut = text.find('\n');
    const std::string first = text.substr(0, cut);
    const std::string second = cut == std::string::npos ? std::string() : text.substr(cut + 1);

    // A name the check takes is its own canonical upper-case form, and short.
    if (pc::valid_dos_name(first)) {
        const std::string upper = pc::upper_name(first);
        if (!pc::valid_dos_name(upper) || upper.size() > 12) __builtin_trap();
    }
    // A canonical path names its drive and only valid names: no '..' escapes.
    pc::dos_path path;
    if (first.find('\0') == std::string::npos && pc::canonical_path(first.c_str(), path) == 0) {
        if (path.drive < 0 || path.drive >= pc::drive_count()) __builtin_trap();
        for (const std::string &name : path.names)
            if (!pc::valid_dos_name(name) || name != pc::upper_name(name)) __builtin_trap();
    }
    // A pattern matches its own text, and '*' matches everything.
    if (!pc::match_pattern(first, first) && first.find_first_of("*?") == std::string::npos)
        __builtin_trap();
    if (!pc::match_pattern("*", second)) __builtin_trap();
    pc::match_pattern(first, second);
    return 0;
}
