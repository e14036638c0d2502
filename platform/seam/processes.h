// The host's processes as platform/ uses them, private to platform/: this process's id, the
// child processes that run the host's disk tools, and the two ways out that pass over every
// clean-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// This process's id, asked of the host once.
int host_pid();

// How far a child process got.
enum class child_start : std::uint8_t {
    ran,         // it was started and has ended
    no_pipe,     // the host gave no pipe for its output
    not_started, // the host could not start it
};

struct child_result {
    child_start start = child_start::not_started;
    int status = -1;    // its exit status, or -1 when a signal ended it
    std::string output; // what it wrote on its output and error output, kept up to the limit
};

// Runs the program at path with the arguments argv (argv[0] its name), its input empty. Its
// output and error output come back through one pipe, read to their end before the child is
// waited for, so that a talkative child never blocks; keep: how many bytes of them to keep
// (a little more may be kept: the last read is kept whole). settings ("NAME=value") go into
// its environment before this process's own, and take the place of those of the same names.
child_result run_child(const std::string &path, const std::vector<std::string> &argv,
                       const std::vector<std::string> &settings, std::size_t keep);

// Whether this host runs the disk tools (mtools, fsck.fat) as child processes that serve
// floppy images: POSIX does; a Windows program cannot run them.
bool disk_tools_run();

// The program's arguments as UTF-8 (argv[0] as the name its messages give): on POSIX argv
// itself, on Windows the wide command line, so that a folder named outside the code page
// reaches the program whole.
std::vector<std::string> program_arguments(int argc, char **argv);

// The folder that holds the running program, as the host names it.
std::string program_folder();

// Ends the process at once with status: no handler registered with atexit runs, no stream is
// flushed.
[[noreturn]] void exit_at_once(int status);
// Ends the process as a power cut ends it, by the signal no process can catch: nothing is
// cleaned up, nothing more is written.
[[noreturn]] void end_as_power_cut();

} // namespace pc
