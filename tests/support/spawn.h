// Running another program: its standard streams and any further descriptors set up, then its
// end waited for. The tests and the tools start every process through this: with posix_spawn
// (spawn_posix.cpp), or on Windows with CreateProcessW (spawn_win32.cpp), where no descriptor
// is handed on, the status is the exit code and no usage is told.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

struct rusage; // <sys/resource.h>, for what wait_exit tells of a process's use

namespace test {

struct child_io {
    // The files the child's standard input, output and error are opened on; output files are
    // created or emptied. An empty name leaves the child ours.
    std::string in = "/dev/null";
    std::string out = "/dev/null";
    std::string err = "/dev/null";
    // Descriptors of ours handed on under another number, {ours, the child's}, before the
    // files above are opened.
    std::vector<std::pair<int, int>> fds;
};

// Starts argv[0] with its arguments, looked up on PATH when the name has no '/'. Returns the
// process, or -1 when it could not be started (the reason in *error: an
// errno value, or Windows's error code).
pid_t spawn(const std::vector<std::string> &argv, const child_io &io, int *error = nullptr);
// Waits for the process to end: its exit status, 128 + the signal that ended it, or -1 when
// there is nothing to wait for. usage, when given, receives what the process used.
int wait_exit(pid_t pid, rusage *usage = nullptr);
// Both: the exit status, or -1 when the program could not be started.
int run_to_end(const std::vector<std::string> &argv, const child_io &io);

} // namespace test
