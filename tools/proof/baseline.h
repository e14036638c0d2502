// The fault matrix's known losses: windows of a good run's disk accesses where a fault of
// some kind is known to lose data or to leave disks that do not settle. A point inside one is
// reported but does not fail the matrix; any other failing point does.
#pragma once

#include <string>
#include <vector>

namespace proof {

// One disk access of a good run's trace.
struct disk_access {
    int number = 0;
    std::string op;
    std::string path;
};

// A line of the baseline file: "OPERATION BUILD KIND FROM [TO]", each of the first three a
// name or "*"; FROM and TO are OP:PATH patterns (OP may be "*"; in PATH, * and ? stay within
// one name, ** crosses names; any case). The window runs from the first access of the good run
// that FROM matches to the last that TO matches; without TO it is each access FROM matches.
struct known_window {
    std::string operation;
    std::string build;
    std::string kind;
    std::string from;
    std::string to; // empty: each access FROM matches, on its own
};

// Reads a baseline file ('#' starts a comment); false with a message for a line it cannot
// take.
bool read_baseline(const std::string &path, std::vector<known_window> &windows,
                   std::string &message);

// Whether the access numbered `number` of a good run lies in a known window for the
// operation, build and kind.
bool known_loss(const std::vector<known_window> &windows, const std::string &operation,
                const std::string &build, const std::string &kind,
                const std::vector<disk_access> &good_run, int number);

} // namespace proof
