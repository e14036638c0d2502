// Disks laid out as a player's are: a folder that is its own mount point, as a floppy, a USB
// stick or a partition is, so that nothing beside it shares its file system.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace test {

// The file system a folder is given: a tmpfs, or a FAT file system (which has no hard links)
// on a loop-mounted image beside the folder.
enum class mount_kind : std::uint8_t { tmpfs, vfat };
const char *mount_kind_name(mount_kind kind);

class own_mount {
  public:
    // Mounts a new file system of size bytes on dir, holding what dir held. Where this
    // process may not mount (a user who is not root, a kernel without the file system),
    // nothing changes and ok() is false.
    own_mount(const std::string &dir, mount_kind kind, std::uint64_t size);
    ~own_mount(); // unmounts: the files in the mount go with it
    own_mount(const own_mount &) = delete;
    own_mount &operator=(const own_mount &) = delete;
    bool ok() const { return ok_; }
    const std::string &error() const { return error_; } // why not, when not ok()

  private:
    std::string dir_;
    std::string image_; // a vfat's image
    bool mounted_ = false;
    bool ok_ = false;
    std::string error_;
    bool mount_new(mount_kind kind, std::uint64_t size);
};

// Mounts each folder on a file system of its own; false, with the reason, when one cannot be.
bool mount_each(const std::vector<std::string> &dirs, mount_kind kind, std::uint64_t size,
                std::vector<std::unique_ptr<own_mount>> &mounts, std::string &error);

// Fills the file system of dir with one file there, name, until it takes no more.
void fill_up(const std::string &dir, const std::string &name);

} // namespace test
