#include "tests/support/mounts.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/mount.h>

namespace fs = std::filesystem;

namespace test {

own_mount::own_mount(const std::string &dir) : dir_(dir) {
    const std::string aside = dir + ".before-mount";
    std::error_code ec;
    fs::rename(dir, aside, ec);
    if (!ec) fs::create_directory(dir, ec);
    if (ec) {
        error_ = dir + ": " + ec.message();
        return;
    }
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "mode=0755") != 0) {
        error_ = "cannot mount a tmpfs on " + dir + ": " + std::strerror(errno);
        fs::remove(dir, ec);
        fs::rename(aside, dir, ec);
        return;
    }
    mounted_ = true;
    fs::copy(aside, dir, fs::copy_options::recursive, ec);
    if (ec) error_ = "cannot fill " + dir + ": " + ec.message();
    ok_ = !ec;
    fs::remove_all(aside, ec);
}

own_mount::~own_mount() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
}

bool mount_each(const std::vector<std::string> &dirs,
                std::vector<std::unique_ptr<own_mount>> &mounts, std::string &error) {
    for (const std::string &dir : dirs) {
        mounts.push_back(std::make_unique<own_mount>(dir));
        if (!mounts.back()->ok()) {
            error = mounts.back()->error();
            return false;
        }
    }
    return true;
}

} // namespace test
