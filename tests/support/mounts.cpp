#include "tests/support/mounts.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace test {

own_mount::own_mount(const std::string &dir, const std::string &options) : dir_(dir) {
    const std::string aside = dir + ".before-mount";
    std::error_code ec;
    fs::rename(dir, aside, ec);
    if (!ec) fs::create_directory(dir, ec);
    if (ec) {
        error_ = dir + ": " + ec.message();
        return;
    }
    const std::string data = "mode=0755" + (options.empty() ? "" : "," + options);
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, data.c_str()) != 0) {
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
                std::vector<std::unique_ptr<own_mount>> &mounts, std::string &error,
                const std::string &options) {
    for (const std::string &dir : dirs) {
        mounts.push_back(std::make_unique<own_mount>(dir, options));
        if (!mounts.back()->ok()) {
            error = mounts.back()->error();
            return false;
        }
    }
    return true;
}

void fill_up(const std::string &dir, const std::string &name) {
    const int fd = open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
}

} // namespace test
