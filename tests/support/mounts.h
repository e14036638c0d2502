// Disks laid out as a player's are: a folder that is its own mount point, as a floppy, a USB
// stick or a partition is, so that nothing beside it shares its file system.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace test {

class own_mount {
  public:
    // Mounts a new tmpfs on dir, holding what dir held (options: the mount's own, such as
    // its size). Where this process may not mount (a user who is not root), nothing changes
    // and ok() is false.
    explicit own_mount(const std::string &dir, const std::string &options = "");
    ~own_mount(); // unmounts: the files in the mount go with it
    own_mount(const own_mount &) = delete;
    own_mount &operator=(const own_mount &) = delete;
    bool ok() const { return ok_; }
    const std::string &error() const { return error_; } // why not, when not ok()

  private:
    std::string dir_;
    bool mounted_ = false;
    bool ok_ = false;
    std::string error_;
};

// Mounts each folder on its own tmpfs; false, with the reason, when one cannot be.
bool mount_each(const std::vector<std::string> &dirs,
                std::vector<std::unique_ptr<own_mount>> &mounts, std::string &error,
                const std::string &options = "");

// Fills the file system of dir with one file there, name, until it takes no more (mount it
// with a size: a tmpfs without one grows into the machine's memory).
void fill_up(const std::string &dir, const std::string &name);

} // namespace test
