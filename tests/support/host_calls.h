// The host calls a program makes, as strace shows them: the kinds that change a disk or a
// journal, whether strace can follow a program here, and how many calls of each kind a log
// of strace's holds.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace test {

// The host calls through which a run changes its disks and its journals.
const std::vector<std::string> &changing_calls();
// The same, as strace's -e trace= takes them.
std::string changing_calls_list();

// Whether strace can follow a program here (it needs the right to trace).
bool strace_works();

// How many calls of each kind the log of `strace -f -o LOG` holds (every call, whatever it
// returned, as strace counts them for its injections).
std::map<std::string, int> host_call_counts(const std::string &log);

} // namespace test
