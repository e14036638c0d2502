// A whole folder read back at once, to show that a run changed nothing in it, or exactly what.
#pragma once

#include <map>
#include <string>

namespace test {

// Every file and folder under dir by its path relative to dir: a file maps to its bytes, a
// folder (its path ending in '/') to nothing.
std::map<std::string, std::string> snapshot(const std::string &dir);

// Empty when the two snapshots agree, else one line per path that differs.
std::string tree_changes(const std::map<std::string, std::string> &before,
                         const std::map<std::string, std::string> &after);

} // namespace test
