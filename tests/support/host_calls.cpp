/*
 * Names the system calls to watch, tests once whether strace runs here, and tallies the calls in a
 * strace log. The list and its comma-joined form come from one vector, so a filter and a loop over
 * the kinds cannot drift apart.
 */
#include "tests/support/host_calls.h"

#include <cstdlib>
#include <fstream>

namespace test {

const std::vector<std::string> &changing_calls() {
    static const std::vector<std::string> calls = {"openat", "write", "mkdir",  "renameat2",
                                                   "rename", "link",  "unlink", "rmdir"};
    return calls;
}

std::string changing_calls_list() {
    std::string list;
    for (const std::string &c : changing_calls()) list += (list.empty() ? "" : ",") + c;
    return list;
}

bool strace_works() {
    // Tracing a trivial program fails both when strace is absent and when tracing is denied. The
    // static keeps the first answer for the rest of the process.
    static const bool works = std::system("strace -o /dev/null true >/dev/null 2>&1") == 0;
    return works;
}

std::map<std::string, int> host_call_counts(const std::string &log) {
    std::map<std::string, int> counts;
    std::ifstream in(log);
    std::string pid;
    std::string rest;
    // With -f and -o a line begins with the process id: "1234  write(3, ..." gives the call
    // "write". A call split in two by another process counts at its "<unfinished ...>" line, since
    // the resumed line begins with "<..." and not with the call's name.
    while (in >> pid && std::getline(in, rest)) {
        const auto start = rest.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        const std::string call = rest.substr(start);
        const auto paren = call.find('(');
        if (paren != std::string::npos) ++counts[call.substr(0, paren)];
    }
    return counts;
}

} // namespace test
