// The host's disk tools (mtools, fsck.fat) run as child processes, private to platform/.
#pragma once

#include <string>
#include <vector>

namespace pc {

struct tool_result {
    int status = -1;    // the exit status, or -1 when the tool could not be run or was signalled
    std::string error;  // the first line of what it wrote, its name and version left out
    std::string output; // all it wrote, up to 4 KB
};

// Runs argv[0] (found in PATH, then in /usr/sbin and /sbin) with the other arguments, its
// input empty and its output and error output read into the result. mtools is told to write no long
// names and to read no configuration of the user's.
tool_result run_tool(const std::vector<std::string> &argv);
// Whether the tool can be found.
bool tool_found(const std::string &name);
// "mcopy: the first line of its error" or "mcopy: exit status 1", for a message.
std::string tool_failure(const std::string &name, const tool_result &r);

} // namespace pc
