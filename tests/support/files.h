// Real directories for tests: a temporary folder removed afterwards, and small file helpers.
#pragma once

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
};

void write_file(const std::string &path, const std::string &content); // makes parent folders
std::string read_file(const std::string &path);                       // the bytes, or "<missing>"
bool exists(const std::string &path);
void make_dir(const std::string &path);                     // with its parents
std::vector<std::string> list_dir(const std::string &path); // names, sorted
void set_mode(const std::string &path, unsigned mode);

} // namespace test
