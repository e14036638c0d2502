// Real directories for tests: a temporary folder removed afterwards, and small file helpers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

class temp_dir {
  public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir &) = delete;
    temp_dir &operator=(const temp_dir &) = delete;
    const std::string &path() const { return path_; }
    std::string operator/(const std::string &name) const { return path_ + "/" + name; }

  private:
    std::string path_;
    std::uint64_t number_ = 0; // the folders made in this process are numbered in turn
};

// The first of the temporary folders made until now to be removed calls let_go first, to let
// go of what is open in them: the virtual PC started in the test's own process
// (tests/support/test_pc.h) gives its stop, since it holds its disks' folders open and Windows
// removes no folder that a handle holds. A folder made later holds nothing the PC has open
// (its disks, its dumps and its trace are named at its start), and is removed as it is.
void let_go_before_removal(void (*let_go)());

void write_file(const std::string &path, const std::string &content); // makes parent folders
std::string read_file(const std::string &path);                       // the bytes, or "<missing>"
bool exists(const std::string &path);
void make_dir(const std::string &path);                     // with its parents
std::vector<std::string> list_dir(const std::string &path); // names, sorted
void set_mode(const std::string &path, unsigned mode);

} // namespace test
