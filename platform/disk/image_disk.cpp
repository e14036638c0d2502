// Image disks: the lock, the work directory, and the write-back. What the image held when it
// was last written is remembered file by file (size and a hash of the bytes), so that the
// write-back applies only what the run changed: deleted files and directories go, new
// directories come, new and changed files are copied in, each with an mtools command whose
// exit status is checked. A copy that any step fails on, or that fsck.fat does not find
// clean, is dropped and the image stays as it was.
#include "platform/disk/image_disk.h"
#include "platform/base/dos_name_rules.h"
#include "platform/base/hidden_names.h"
#include "platform/base/warn.h"
#include "platform/host/file_io.h"
#include "platform/host/image_format.h"
#include "platform/host/journal.h"
#include "platform/host/tools.h"
#include "platform/seam/files.h"
#include "platform/seam/processes.h"

#include <cstdlib>
#include <deque>
#include <map>
#include <vector>

namespace pc {

// A file of an image as last written: enough to tell whether the run changed it.
struct file_state {
    bool directory = false;
    std::int64_t size = 0;
    std::uint64_t hash = 0;
    bool read_only = false;
    bool operator==(const file_state &) const = default;
};

using disk_files = std::map<std::string, file_state>; // by path from the root, "SS2/TOP.DAT"

// One image of the run: what the disk that stands for it refers to.
struct image_state {
    std::string path;               // the image file, resolved
    std::string folder;             // the directory that holds it
    journal_place *place = nullptr; // that directory, whose journal keeps the image as it was
    std::string name;               // its file name
    std::string work;               // the work directory beside it
    host_handle lock = no_handle;   // holds the lock file's exclusive lock for the run
    bool write_protected = false;
    disk_files written;              // what the image holds: as unpacked, then as last written
    std::string failure;             // why the last write-back failed; empty when it did not
    std::uint64_t lost_clusters = 0; // taken by no file at start: a changed copy may keep them
};

namespace {

std::deque<image_state> images; // every image of the run, at addresses that hold

constexpr std::int64_t max_image_bytes = 4 * 1024 * 1024; // more than the largest floppy

// What fsck.fat -n finds on an image: damage that can lose data (chains that cross, loop or run
// through free clusters, directories that loop, anything it does not say plainly), or only
// lost clusters, taken by no file, as an emulator that overwrites a file may leave its old
// chain. Those lose nothing: they are counted as used and left as they are.
struct fsck_verdict {
    bool damaged = false;
    std::uint64_t lost = 0; // lost clusters it would reclaim
};

fsck_verdict judge_fsck(const tool_result &check) {
    fsck_verdict v;
    if (check.status == 0) return v;
    if (check.status != 1) {
        v.damaged = true;
        return v;
    }
    std::size_t at = 0;
    while (at < check.output.size()) {
        std::size_t end = check.output.find('\n', at);
        if (end == std::string::npos) end = check.output.size();
        const std::string line = check.output.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line.rfind("fsck.fat ", 0) == 0 ||
            line == "Leaving filesystem unchanged." ||
            (line.find(" files, ") != std::string::npos &&
             line.find(" clusters") != std::string::npos))
            continue;
        const std::string reclaimed = "Reclaimed ";
        if (line.rfind(reclaimed, 0) == 0 && line.find(" unused cluster") != std::string::npos) {
            v.lost += std::strtoull(line.c_str() + reclaimed.size(), nullptr, 10);
            continue;
        }
        v.damaged = true;
    }
    v.damaged = v.damaged || v.lost == 0;
    return v;
}

host_error read_whole(const std::string &path, std::vector<std::uint8_t> &bytes) {
    // Opened without waiting, and read only if it is a plain file: a FIFO or a device put
    // where an image was is never waited on.
    host_handle h = no_handle;
    host_info info;
    if (const host_error e = open_plain_file(current_dir, path, links::follow, h, info)) return e;
    host_error e = info.size > max_image_bytes ? host_error_of(host_errc::invalid) : host_error{};
    if (!e) bytes.resize(static_cast<std::size_t>(info.size));
    if (!e) e = read_all(h, bytes.data(), bytes.size());
    close_handle(h);
    return e;
}

void sync_path(const std::string &path) {
    host_handle h = no_handle;
    if (open_at(current_dir, path, {}, h)) return;
    sync_file(h);
    close_handle(h);
}

std::uint64_t hash_of(const std::string &path) {
    std::vector<std::uint8_t> bytes;
    read_whole(path, bytes);
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// What the work directory holds as DOS sees it: hidden names (a file being written) and
// anything else that is no DOS name are left out.
void list_work(const std::string &dir, const std::string &prefix, disk_files &files) {
    for (const std::string &name : host_names_in(dir)) {
        if (!valid_dos_name(name)) continue;
        const std::string host = dir + "/" + name;
        host_info info;
        if (info_at(current_dir, host, links::no_follow, info)) continue;
        const std::string path = prefix + upper_name(name);
        file_state f;
        f.read_only = !owner_may(info, owner_write);
        if (info.kind == file_kind::dir) {
            f.directory = true;
            f.read_only = false;
            files[path] = f;
            list_work(host, path + "/", files);
        } else if (info.kind == file_kind::file) {
            f.size = info.size;
            f.hash = hash_of(host);
            files[path] = f;
        }
    }
}

disk_files work_files(const image_state &image) {
    disk_files files;
    list_work(image.work, "", files);
    return files;
}

// Runs one mtools command on an image, false with the reason when it fails.
bool mtool(std::vector<std::string> argv, std::string &reason) {
    const tool_result r = run_tool(argv);
    if (r.status == 0) return true;
    reason = tool_failure(argv[0], r);
    return false;
}

// Unpacks the image's files into its work directory; dir_names takes each directory's room.
bool unpack(image_state &image, const image_layout &layout, const std::vector<std::uint8_t> &bytes,
            std::map<std::string, std::uint32_t> &dir_names, std::string &reason) {
    std::vector<image_entry> entries;
    if (!list_entries(bytes, layout, entries, reason)) return false;
    if (const host_error e = make_dir_at(current_dir, image.work, 0700)) {
        reason = "cannot make its work directory beside it: " + host_error_text(e);
        return false;
    }
    for (const image_entry &e : entries) {
        const std::string host = image.work + "/" + e.path;
        if (e.directory) {
            if (const host_error made = make_dir_at(current_dir, host, 0777)) {
                reason = "cannot unpack " + e.path + ": " + host_error_text(made);
                return false;
            }
            dir_names[e.path] = e.names;
            continue;
        }
        if (!mtool({"mcopy", "-n", "-m", "-i", image.path, "::/" + e.path, host}, reason))
            return false;
        if (e.read_only) set_permissions_at(current_dir, host, 0444);
    }
    image.written = work_files(image);
    return true;
}

// Removes a file, or a directory with all it holds; a symbolic link goes, not what it names.
void remove_tree(const std::string &path) {
    host_info info;
    if (info_at(current_dir, path, links::no_follow, info)) return;
    if (info.kind != file_kind::dir) {
        remove_at(current_dir, path, remove_kind::file);
        return;
    }
    for (const std::string &name : host_names_in(path)) remove_tree(path + "/" + name);
    remove_at(current_dir, path, remove_kind::empty_dir);
}

// Removes what killed runs left beside the image: work directories and copies, all named
// ".NAME.kzp~...". Only done under the lock, so no other run is using them.
void remove_leftovers(const image_state &image) {
    const std::string prefix = image_hidden_prefix(image.name);
    for (const std::string &name : host_names_in(image.folder))
        if (name.compare(0, prefix.size(), prefix) == 0) remove_tree(image.folder + "/" + name);
}

// Takes the lock file beside the image: false, with the reason; refused, where the folder
// would not take the lock file, says why.
bool take_lock(image_state &image, std::string &reason, host_error &refused) {
    const std::string lock = image.folder + "/" + image_lock_name(image.name);
    refused = open_at(current_dir, lock,
                      {.access = file_access::read_write, .create = true, .permissions = 0644},
                      image.lock);
    if (refused) {
        reason = "cannot make its lock file beside it: " + host_error_text(refused);
        return false;
    }
    if (lock_exclusive(image.lock)) {
        reason = "in use by another run (its lock file " + lock + " is held)";
        return false;
    }
    return true;
}

// A write-protected image in a folder that takes no new names is never replaced: the lock is
// taken on the image itself, and the work directory made among the host's temporary files.
bool read_only_place(image_state &image, std::string &reason) {
    if (open_at(current_dir, image.path, {}, image.lock) || lock_exclusive(image.lock)) {
        reason = "in use by another run";
        return false;
    }
    std::string work =
        temp_folder() + "/" + image_work_name(image.name, std::to_string(host_pid())) + ".XXXXXX";
    if (const host_error e = make_temp_dir(work)) {
        reason = "cannot make its work directory: " + host_error_text(e);
        return false;
    }
    remove_at(current_dir, work, remove_kind::empty_dir); // unpack makes it
    image.work = work;
    return true;
}

// The one place an image is replaced: the checked copy takes its name.
host_error replace_image(const std::string &copy, const std::string &image) {
    return rename_at(current_dir, copy, current_dir, image);
}

// Applies the changes since the image was last written to a copy of it, checks the copy,
// and puts it in the image's place.
bool write_back(image_state &image, const disk_files &now, std::string &reason) {
    const std::string copy = image.work + ".new";
    if (const host_error e = copy_file(image.path, copy)) {
        reason = "cannot write a copy beside it: " + host_error_text(e);
        remove_at(current_dir, copy, remove_kind::file);
        return false;
    }
    const auto ok = [&]() {
        // Gone first, deepest paths first, so that what is made next finds its room.
        for (auto it = image.written.rbegin(); it != image.written.rend(); ++it) {
            const auto n = now.find(it->first);
            if (n != now.end() && n->second.directory == it->second.directory) continue;
            if (!mtool({it->second.directory ? "mdeltree" : "mdel", "-i", copy, "::/" + it->first},
                       reason))
                return false;
        }
        for (const auto &[path, f] : now) {
            const auto was = image.written.find(path);
            const bool existed = was != image.written.end() && was->second.directory == f.directory;
            if (existed && was->second == f) continue;
            if (f.directory) {
                if (!mtool({"mmd", "-i", copy, "::/" + path}, reason)) return false;
                continue;
            }
            if (!existed || was->second.size != f.size || was->second.hash != f.hash) {
                if (existed && was->second.read_only &&
                    !mtool({"mattrib", "-i", copy, "-r", "::/" + path}, reason))
                    return false;
                if (!mtool({"mcopy", "-o", "-D", "oO", "-m", "-i", copy, image.work + "/" + path,
                            "::/" + path},
                           reason))
                    return false;
            }
            if (!mtool({"mattrib", "-i", copy, f.read_only ? "+r" : "-r", "::/" + path}, reason))
                return false;
        }
        // The copy is held to the image's own rule: no damage, and no lost cluster beyond
        // those the image had.
        const tool_result check = run_tool({"fsck.fat", "-n", copy});
        const fsck_verdict verdict = judge_fsck(check);
        if (verdict.damaged || verdict.lost > image.lost_clusters) {
            reason = "the changed copy is not clean: " + tool_failure("fsck.fat -n", check);
            return false;
        }
        std::vector<std::uint8_t> changed;
        image_layout layout;
        if (read_whole(copy, changed) || !read_layout(changed, layout, reason)) return false;
        sync_path(copy);
        if (!journal_replace(image.place, image.path, copy)) {
            reason = "no journal can keep it as it was";
            return false;
        }
        if (const host_error e = replace_image(copy, image.path)) {
            reason = "cannot replace it: " + host_error_text(e);
            return false;
        }
        sync_path(image.folder);
        return true;
    }();
    if (!ok) remove_at(current_dir, copy, remove_kind::file);
    return ok;
}

void take_changes(image_state &image) {
    if (image.write_protected) return;
    const disk_files now = work_files(image);
    if (now == image.written) return;
    std::string reason;
    if (write_back(image, now, reason)) {
        image.written = now;
        image.failure.clear();
    } else {
        image.failure = reason;
    }
}

} // namespace

std::string image_folder(const std::string &path) {
    const auto slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string image_work_dir(const std::string &path) {
    return image_folder(path) + "/" +
           image_work_name(path.substr(path.rfind('/') + 1), std::to_string(host_pid()));
}

image_state *open_image(const std::string &path, journal_place *place, bool write_protected,
                        image_info &info, std::string &reason) {
    if (!disk_tools_run()) {
        reason = "floppy images are served on Linux only: this system cannot run mtools";
        return nullptr;
    }
    for (const char *tool : {"mcopy", "fsck.fat"}) {
        if (!tool_found(tool)) {
            reason = std::string(tool) + " is not installed (Debian packages mtools, dosfstools)";
            return nullptr;
        }
    }
    image_state image;
    image.path = path;
    image.folder = image_folder(path);
    image.place = place;
    image.name = path.substr(path.rfind('/') + 1);
    image.work = image_work_dir(path);
    for (const image_state &other : images) {
        if (other.path == path) {
            reason = "the same image is given twice";
            return nullptr;
        }
    }
    host_info found;
    if (info_at(current_dir, path, links::follow, found) || !owner_may(found, owner_read)) {
        reason = "cannot be read";
        return nullptr;
    }
    if (!floppy_size(static_cast<std::uint64_t>(found.size), reason)) return nullptr;
    info.read_only = !owner_may(found, owner_write);
    image.write_protected = write_protected || info.read_only;
    std::vector<std::uint8_t> bytes;
    image_layout layout;
    if (const host_error e = read_whole(path, bytes)) {
        reason = "cannot be read: " + host_error_text(e);
        return nullptr;
    }
    if (!read_layout(bytes, layout, reason)) return nullptr;
    const tool_result check = run_tool({"fsck.fat", "-n", path});
    const fsck_verdict verdict = judge_fsck(check);
    if (verdict.damaged) {
        reason = "damaged file system (" + tool_failure("fsck.fat -n", check) + ")";
        return nullptr;
    }
    image.lost_clusters = verdict.lost;
    // A folder takes new names when its mode lets it and its mount is not read-only: the
    // choice is the mount's, not the mode bits' alone.
    host_info folder;
    host_volume mount;
    const bool folder_writable = !info_at(current_dir, image.folder, links::follow, folder) &&
                                 owner_may(folder, owner_write) &&
                                 !(!volume_at(current_dir, image.folder, mount) && mount.read_only);
    // A lock file the folder will not take after all (a mount that turned read-only) leaves a
    // write-protected image to be locked on itself.
    bool locked_beside = false;
    if (folder_writable) {
        host_error open_refused;
        locked_beside = take_lock(image, reason, open_refused);
        const bool refused =
            !locked_beside && !is_open(image.lock) &&
            (open_refused == host_errc::read_only_fs || open_refused == host_errc::denied ||
             open_refused == host_errc::not_permitted);
        if (!locked_beside && is_open(image.lock)) close_handle(image.lock);
        if (!locked_beside && (!refused || !image.write_protected)) return nullptr;
        if (!locked_beside) image.lock = no_handle;
    }
    if (locked_beside) {
        remove_leftovers(image);
    } else if (!image.write_protected) {
        reason = "its folder is not writable, so it cannot be replaced (give it with --protect)";
        return nullptr;
    } else if (!read_only_place(image, reason)) {
        if (is_open(image.lock)) close_handle(image.lock);
        return nullptr;
    }
    if (!unpack(image, layout, bytes, info.dir_names, reason)) {
        remove_tree(image.work);
        close_handle(image.lock);
        return nullptr;
    }
    info.work_dir = image.work;
    info.cluster_bytes = layout.cluster_bytes;
    info.clusters = layout.clusters;
    info.free_clusters = layout.free_clusters;
    info.root_names = layout.root_entries - layout.root_hidden;
    if (image.lost_clusters > 0) {
        const bool one = image.lost_clusters == 1;
        warn(path + ": " + std::to_string(image.lost_clusters) +
             (one ? " lost cluster, taken by no file" : " lost clusters, taken by no file") +
             " (a DOS emulator may leave them): counted as used and left as " +
             (one ? "it is" : "they are") + "; fsck.fat -a " + path + " reclaims " +
             (one ? "it" : "them"));
    }
    return &images.emplace_back(std::move(image));
}

void image_left(image_state *image) {
    if (image != nullptr) take_changes(*image);
}

bool image_written(const image_state *image) {
    return image == nullptr || image->failure.empty();
}

void write_images() {
    for (image_state &image : images) take_changes(image);
}

std::string end_images() {
    write_images();
    return drop_images();
}

std::string drop_images() {
    std::string lines;
    for (image_state &image : images) {
        if (image.failure.empty()) {
            remove_tree(image.work);
        } else {
            // The changes the image could not take are the player's: they stay, in plain view.
            const std::string kept = image_unsaved_path(image.path, std::to_string(host_pid()));
            const bool moved = !rename_at(current_dir, image.work, current_dir, kept);
            lines += image.path + ": this run's changes could not be written into the image (" +
                     image.failure + "); the image is as it was, the changed disk is in " +
                     (moved ? kept : image.work) + "\n";
        }
        if (is_open(image.lock)) close_handle(image.lock);
    }
    images.clear();
    return lines;
}

} // namespace pc
