/*
 * Puts a small file system of its own, a tmpfs or a vfat image, over a folder and copies the
 * folder's contents into it, so that a test can meet a disk of a given size and kind. An own_mount
 * holds the mount for its lifetime, and callers look at ok() before using the folder. Mounting
 * needs the right to mount on the host.
 */
#include "tests/support/mounts.h"
#include "tests/support/run.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace test {

const char *mount_kind_name(mount_kind kind) {
    return kind == mount_kind::tmpfs ? "Tmpfs" : "Vfat";
}

bool own_mount::mount_new(mount_kind kind, std::uint64_t size) {
    if (kind == mount_kind::tmpfs) {
        const std::string data = "mode=0755,size=" + std::to_string(size);
        if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, data.c_str()) == 0) return true;
        error_ = "cannot mount a tmpfs on " + dir_ + ": " + std::strerror(errno);
        return false;
    }
    image_ = dir_ + ".vfat.img";
    std::error_code ec;
    fs::resize_file(image_, size, ec);
    if (ec) {
        // resize_file needs the file to be there first.
        const int fd = open(image_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0 && ftruncate(fd, static_cast<off_t>(size)) == 0) ec.clear();
        if (fd >= 0) close(fd);
    }
    // The image must have its size before mkfs.vfat lays out the file system. When mkfs.vfat
    // fails, its result stands in for the mount's, so the error carries its message.
    const run_result made = run_command({"mkfs.vfat", image_});
    const run_result mounted =
        made.status == 0 ? run_command({"mount", "-o", "loop", image_, dir_}) : made;
    if (!ec && mounted.status == 0) return true;
    error_ = "cannot mount a vfat image on " + dir_ + ": " + mounted.err;
    fs::remove(image_, ec);
    // Cleared so that the destructor has no image left to remove.
    image_.clear();
    return false;
}

own_mount::own_mount(const std::string &dir, mount_kind kind, std::uint64_t size) : dir_(dir) {
    // The contents wait beside the folder, because a mount over it would hide them. If the mount
    // fails, the empty folder is removed and the original renamed back.
    const std::string aside = dir + ".before-mount";
    std::error_code ec;
    fs::rename(dir, aside, ec);
    if (!ec) fs::create_directory(dir, ec);
    if (ec) {
        error_ = dir + ": " + ec.message();
        return;
    }
    if (!mount_new(kind, size)) {
        fs::remove(dir, ec);
        fs::rename(aside, dir, ec);
        return;
    }
    mounted_ = true;
    fs::copy(aside, dir, fs::copy_options::recursive, ec);
    if (ec) error_ = "cannot fill " + dir + ": " + ec.message();
    // A failed copy leaves ok_ unset but mounted_ set, so the destructor still unmounts.
    ok_ = !ec;
    fs::remove_all(aside, ec);
}

own_mount::~own_mount() {
    // MNT_DETACH takes the mount out of the tree even while a file on it is open. The folder
    // stays, empty.
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
    std::error_code ec;
    if (!image_.empty()) fs::remove(image_, ec);
}

bool mount_each(const std::vector<std::string> &dirs, mount_kind kind, std::uint64_t size,
                std::vector<std::unique_ptr<own_mount>> &mounts, std::string &error) {
    for (const std::string &dir : dirs) {
        // The mount joins the list before it is checked, so a failed one is in there too. Earlier
        // mounts stay until the caller drops the list.
        mounts.push_back(std::make_unique<own_mount>(dir, kind, size));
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
    // Whole blocks go in until a write fails, then single bytes take up a remainder smaller than a
    // block. The file stays, holding the space.
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
}

} // namespace test
