// Running kzp and kzp35 headless as a user would, and reading back the screen dumps.
#pragma once

#include "tests/support/screen_dump.h"

#include <set>
#include <string>
#include <vector>

namespace test {

struct run_result {
    int status = -1;           // exit status, or 128 + signal
    std::vector<dump> screens; // every dump, in order
    std::string out;           // stdout
    std::string err;           // stderr
    const dump &last() const;  // the last dump (a test fails without one)
    // The dumps taken while waiting for a key, in order.
    std::vector<const dump *> waits() const;
    // The dump --dump-at took in the middle of the work (a test fails without one).
    const dump &at_access() const;
};

const std::string &kzp_binary();
const std::string &kzp35_binary();

// Runs a command (the first word looked up on PATH) with no input; its status and output.
run_result run_command(const std::vector<std::string> &command);

// Runs the binary with the options, adding --screens and --attributes into a file of its own.
run_result run(const std::string &binary, const std::vector<std::string> &options);

// The number of the first disk access that a --trace listing gives as access
// ("read C:\BELKORA\Q37\TOP.DAT"), as --dump-at takes it; empty when it lists none.
std::string first_access(const std::string &trace, const std::string &access);
// The accesses a --fault value falls on ("read-fault:read:A:\TOP.DAT:1"), as --trace lists
// them ("read A:\TOP.DAT").
std::string fault_access(const std::string &fault);

// The options that the binary's --help lists: every "--name" and the short "-h" and "-V".
std::set<std::string> help_options(const std::string &binary);

} // namespace test
