// The one way the machine ends, met between services: a signal that arrives while the program
// works ends the run as the program next comes into the machine for a disk, before that
// service touches the disk, with 128 + the signal. The terminal here is a pseudo-terminal too
// small for the screen, so the back end draws only its short notice.
#include "platform/machine/config.h"
#include "platform/machine/machine.h"
#include "tests/support/files.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <pty.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Starts the terminal back end on a pseudo-terminal with drive C: on dir, raises signal (0:
// none) as the program works, then makes the directory C:\NEW and ends the run with status 0.
[[noreturn]] void mkdir_in_terminal(const std::string &dir, int signal) {
    winsize size{};
    size.ws_row = 5;
    size.ws_col = 40;
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) std::_Exit(90);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    setenv("TERM", "xterm", 1);
    std::string fixed = "C:" + dir;
    std::vector<char *> argv = {const_cast<char *>("kzp"), const_cast<char *>("--fixed"),
                                fixed.data(), nullptr};
    pc::machine_config config;
    std::string message;
    if (pc::parse_options(3, argv.data(), config, message) != 0) std::_Exit(91);
    if (!pc::start_machine(config, message)) std::_Exit(92);
    if (signal != 0) std::raise(signal);
    std::uint16_t ax = 0;
    pc::dos_mkdir("C:\\NEW", &ax);
    pc::end_machine(0);
}

TEST(MachineEnd, ASignalWhileTheProgramWorksEndsTheRunAtItsNextDiskService) {
    struct end_case {
        int signal;
        int status;
        bool created;
    };
    const std::vector<end_case> cases = {
        {0, 0, true},
        {SIGTERM, 128 + SIGTERM, false},
        {SIGINT, 128 + SIGINT, false},
        {SIGHUP, 128 + SIGHUP, false},
    };
    for (const end_case &c : cases) {
        SCOPED_TRACE(c.signal);
        test::temp_dir dir;
        EXPECT_EXIT(mkdir_in_terminal(dir.path(), c.signal), ::testing::ExitedWithCode(c.status),
                    "");
        EXPECT_EQ(test::list_dir(dir.path()),
                  c.created ? std::vector<std::string>{"NEW"} : std::vector<std::string>{});
    }
}

} // namespace
