/*
 * Reads a folder tree into a map from relative path to contents, and lists how two such maps
 * differ. The maps are sorted by path, so the order in which the file system lists entries does
 * not matter.
 */
#include "tests/support/tree.h"

#include "tests/support/files.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace test {

std::map<std::string, std::string> snapshot(const std::string &dir) {
    std::map<std::string, std::string> tree;
    std::error_code ec;
    // A folder that cannot be opened sets ec and gives the end iterator: the loop is skipped and
    // the entry after it records the error.
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string relative = fs::relative(it->path(), dir).string();
        // The ending '/' tells an empty folder from an empty file.
        if (it->is_directory())
            tree[relative + "/"] = "";
        else
            tree[relative] = read_file(it->path().string());
    }
    // A folder that went away under the walk (a program still at work on the tree): the
    // snapshot says so, and matches no other.
    if (ec) tree["<changing while read>"] = ec.message();
    return tree;
}

std::string tree_changes(const std::map<std::string, std::string> &before,
                         const std::map<std::string, std::string> &after) {
    std::string changes;
    for (const auto &[path, bytes] : before) {
        const auto found = after.find(path);
        if (found == after.end())
            changes += "removed " + path + "\n";
        else if (found->second != bytes)
            changes += "changed " + path + "\n";
    }
    // Paths in both maps were compared above, so only new ones are left.
    for (const auto &[path, bytes] : after)
        if (before.find(path) == before.end()) changes += "added " + path + "\n";
    return changes;
}

} // namespace test
