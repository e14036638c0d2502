// A whole folder read back at once, to show that a run changed nothing in it, or exactly what.
#pragma once

#include <map>
#include <string>

namespace test {

// Every file and folder under dir by its path relative to dir: a file maps to its bytes, a
// folder (its path ending in '/') to nothing. A walk that met a folder going away (a program
// still at work on the tree) holds one more entry, "<changing while read>", and so matches no
// snapshot of a settled tree.
std::map<std::string, std::string> snapshot(const std::string &dir);

// Empty when the two snapshots agree, else one line per path that differs.
std::string tree_changes(const std::map<std::string, std::string> &before,
                         const std::map<std::string, std::string> &after);

} // namespace test
