// Reading a journal back and undoing what its run did. Every check comes before the first
// change, so a refusal leaves the disks and the journal as they were; the undo itself can be
// cut and done again, since each step it takes is one a second pass finds done. A step the
// host refuses ends the undo there, and the journals stay for a later start to take it up.
#include "platform/base/hidden_names.h"
#include "platform/host/beneath.h"
#include "platform/host/file_io.h"
#include "platform/host/journal_files.h"
#include "platform/host/journal_log.h"
#include "platform/host/text_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {

namespace {

// What the log says of one path.
struct path_notes {
    std::string saved = "-";    // the kept old file in the journal, or "-"
    std::string before;         // its state before the run
    std::set<std::string> seen; // every state the run may have left it in
    bool left = false;          // its kept file is gone: the path stays as it is
};

struct disk_notes {
    std::vector<std::string> order; // paths in the order first noted
    std::map<std::string, path_notes> paths;
    // The log names its format: its paths were noted with the disk's links resolved, so a
    // link on the way to one is no path the journal wrote. An older log's paths may pass
    // through links that stay inside the disk.
    bool resolved = false;
};

// A path of the log names a place inside its disk: relative, with no empty, "." or ".." part.
bool inside_disk(const std::string &path) {
    if (path.empty() || path[0] == '/') return false;
    std::size_t start = 0;
    while (true) {
        const auto slash = path.find('/', start);
        const std::string part = path.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// A kept file of the log is one the journal makes: "-" (none), N or cN (N digits).
bool kept_name(const std::string &saved) {
    if (saved == "-") return true;
    const std::size_t digits = saved[0] == 'c' ? 1 : 0;
    return saved.size() > digits &&
           std::all_of(saved.begin() + static_cast<std::ptrdiff_t>(digits), saved.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// False, with the message, when a line names a place the journal never writes: a planted or
// damaged log is not followed out of its disk.
bool read_notes(const std::string &dir, disk_notes &notes, std::string &message) {
    std::vector<std::string> lines;
    read_lines(dir + "/log", lines);
    const parsed_log log = parse_log(lines);
    notes.resolved = log.has_format;
    if (log.damaged) {
        message = "the journal " + dir +
                  " of a run that did not finish is damaged; nothing was rolled back (see the "
                  "README)";
        return false;
    }
    for (const log_line &entry : log.lines) {
        const log_line *line = &entry;
        if (line->kind != log_kind::kept && line->kind != log_kind::given) continue;
        const bool kept = line->kind == log_kind::kept;
        const std::string &path = line->text;
        const std::string saved = kept ? line->saved : "-";
        if (!inside_disk(path) || !kept_name(saved)) {
            message = "the journal " + dir +
                      " of a run that did not finish names a file outside its disk; nothing "
                      "was rolled back (see the README)";
            return false;
        }
        if (kept) {
            const auto noted = notes.paths.find(path);
            // A second line for a path keeps a file found there after all, where the first
            // said there was none; any other is no line the journal writes.
            const bool found_after_all = noted != notes.paths.end() && saved != "-" &&
                                         noted->second.saved == "-" &&
                                         noted->second.before == "none";
            if (noted != notes.paths.end() && !found_after_all) continue;
            if (!found_after_all) notes.order.push_back(path);
            path_notes &p = notes.paths[path];
            p.saved = saved;
            p.before = line->state;
            // "=": the old file was linked into the journal, and its state is the kept file's.
            // A kept file that is gone (put back by a rollback cut short, or never moved in)
            // leaves its path alone.
            if (p.before == "=" && saved != "-") {
                p.before = host_state(dir + "/" + saved);
                p.left = p.before == "none";
            }
            p.seen.insert(p.before);
        } else {
            const auto found = notes.paths.find(path);
            if (found != notes.paths.end()) found->second.seen.insert(line->state);
        }
    }
    return true;
}

// A path of the disk as the rollback reaches it: its folder's handle, beneath the disk's root
// (-1 where no folder stands there), and its own name.
struct reached {
    int folder = -1;
    std::string name;
};

// The path's folder beneath the root; false (errno ELOOP) where a link leads on the way.
bool reach(beneath_root &b, const std::string &path, reached &r) {
    const path_parts parts = split_path(path);
    r.name = parts.name;
    r.folder = folder_beneath(b, parts.folder);
    return r.folder >= 0 || errno != ELOOP;
}

std::string state_at(const reached &r) {
    struct stat st {};
    if (r.folder < 0 || fstatat(r.folder, r.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return "none";
    return stat_state(st);
}

// The bytes of a plain file, opened without following a link or waiting on a special file.
bool plain_bytes(int dir_fd, const std::string &name, std::string &bytes) {
    const int fd = openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    bytes.assign(ok ? static_cast<std::size_t>(st.st_size) : 0, '\0');
    ok = ok && read_all(fd, bytes.data(), bytes.size());
    close(fd);
    return ok;
}

// Whether the path holds what the kept file holds: the same bytes, or a link with the same
// target text.
bool holds_kept(const reached &r, const std::string &kept) {
    struct stat now {};
    struct stat was {};
    if (r.folder < 0 || fstatat(r.folder, r.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
        lstat(kept.c_str(), &was) != 0)
        return false;
    if (S_ISLNK(now.st_mode) && S_ISLNK(was.st_mode)) {
        char target[PATH_MAX];
        const ssize_t n = readlinkat(r.folder, r.name.c_str(), target, sizeof target);
        return n >= 0 && link_target(kept) == std::string(target, static_cast<std::size_t>(n));
    }
    std::string bytes_now;
    std::string bytes_was;
    return S_ISREG(now.st_mode) && S_ISREG(was.st_mode) && now.st_size == was.st_size &&
           plain_bytes(r.folder, r.name, bytes_now) && plain_bytes(AT_FDCWD, kept, bytes_was) &&
           bytes_now == bytes_was;
}

// A path the run left as it left it, or one it made whose contents are all its own. A path
// whose kept copy was copied back already (by a rollback cut short) holds the copy's bytes.
bool unchanged(const std::string &dir, const reached &r, const std::string &path,
               const path_notes &p, const disk_notes &notes) {
    if (p.left) return true;
    const std::string now = state_at(r);
    if (p.seen.count("*") == 0 && p.seen.count(now) == 0 &&
        !(p.saved[0] == 'c' && holds_kept(r, dir + "/" + p.saved)))
        return false;
    if (now == "d" && p.before == "none") {
        for (const std::string &name : host_names_at(r.folder, r.name))
            if (!hidden_of_ours(name) && notes.paths.count(path + "/" + name) == 0) return false;
    }
    return true;
}

// What putting one path back came to.
enum class put_back_result : std::uint8_t {
    nothing, // the path was as it was before the run already
    changed,
    failed, // the host refused (errno says why): the path is as the run left it
};

// Brings a kept copy back from a journal on another file system than its disk, where no
// rename reaches: its bytes (or a link's target) go under a hidden name of the run beside the
// path, synced, which then takes the path's name. False, with errno, when the disk will not
// take it (no room, say); nothing of it is left then.
bool copy_back(const std::string &kept, const reached &r, const std::string &temp) {
    struct stat st {};
    if (lstat(kept.c_str(), &st) != 0) return false;
    unlinkat(r.folder, temp.c_str(), 0); // left by a rollback cut short
    if ((S_ISLNK(st.st_mode) ? copy_link_at(kept, r.folder, temp)
                             : copy_file_at(kept, r.folder, temp)) &&
        renameat(r.folder, temp.c_str(), r.folder, r.name.c_str()) == 0)
        return true;
    const int error = errno;
    unlinkat(r.folder, temp.c_str(), 0);
    errno = error;
    return false;
}

// Puts one path back; temp_prefix names the hidden files of the run.
put_back_result put_back(const std::string &dir, const reached &r, const path_notes &p,
                         const std::string &temp_prefix) {
    using enum put_back_result;
    if (p.saved != "-") {
        const std::string kept = dir + "/" + p.saved;
        if (access(kept.c_str(), F_OK) != 0) return nothing;
        if (r.folder < 0) return failed; // its folder is gone: errno says why
        if (renameat(AT_FDCWD, kept.c_str(), r.folder, r.name.c_str()) == 0) return changed;
        if (errno != EXDEV) return failed;
        return copy_back(kept, r, temp_prefix + "back") ? changed : failed;
    }
    if (p.before != "none") return nothing;
    const std::string now = state_at(r);
    if (now == "none") return nothing;
    if (now == "d") {
        const int made =
            openat(r.folder, r.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        for (const std::string &name : host_names_at(r.folder, r.name))
            if (made >= 0 && hidden_of_ours(name)) unlinkat(made, name.c_str(), 0);
        if (made >= 0) close(made);
        return unlinkat(r.folder, r.name.c_str(), AT_REMOVEDIR) == 0 ? changed : failed;
    }
    return unlinkat(r.folder, r.name.c_str(), 0) == 0 || errno == ENOENT ? changed : failed;
}

std::string parent_of(const std::string &path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The disks of a run opened beneath their roots, closed again at the end of the rollback.
struct opened_disks {
    std::vector<beneath_root> disks;
    ~opened_disks() {
        for (beneath_root &b : disks) close_beneath(b);
    }
};

std::string outside_message(const std::string &dir) {
    return "the journal " + dir +
           " of a run that did not finish names a file outside its disk; nothing was rolled "
           "back (see the README)";
}

} // namespace

std::vector<std::string> journal_places(const std::string &root) {
    const std::string parent = parent_of(root);
    std::vector<std::string> places;
    if (!parent.empty() || root.size() > 1)
        places.push_back(parent + "/" + journal_name_beside(last_name(root)));
    places.push_back(root + "/" + journal_name_inside());
    return places;
}

std::string host_state(const std::string &path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return "none";
    return stat_state(st);
}

std::string stat_state(const struct stat &st) {
    if (S_ISDIR(st.st_mode)) return "d";
    return "f:" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

void remove_journal(const std::string &dir, const std::vector<std::string> *known) {
    if (unlink((dir + "/log").c_str()) != 0 && errno != ENOENT) return;
    if (known != nullptr)
        for (const std::string &name : *known) unlink((dir + "/" + name).c_str());
    if (known == nullptr || rmdir(dir.c_str()) != 0) clear_journal(dir);
}

void clear_journal(const std::string &dir) {
    for (const std::string &name : host_names_in(dir)) unlink((dir + "/" + name).c_str());
    rmdir(dir.c_str());
}

bool read_lines(const std::string &path, std::vector<std::string> &lines) {
    std::string text;
    if (!read_text_file(path, text)) return false;
    std::vector<std::string_view> found = text_lines(text);
    if (!text.empty() && text.back() != '\n') found.pop_back(); // unfinished: cut by the end
    lines.insert(lines.end(), found.begin(), found.end());
    return true;
}

std::string last_name(const std::string &path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool roll_back(const std::vector<std::string> &dirs, const std::vector<std::string> &roots,
               const std::string &pid, int &count, std::string &message) {
    std::vector<disk_notes> notes(dirs.size());
    for (std::size_t i = 0; i < dirs.size(); ++i)
        if (!read_notes(dirs[i], notes[i], message)) return false;
    opened_disks opened;
    opened.disks.resize(dirs.size());
    std::vector<std::map<std::string, reached>> where(dirs.size());
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        beneath_root &b = opened.disks[i];
        if (notes[i].order.empty()) continue; // nothing to undo there (its log is gone, say)
        if (!open_beneath(b, roots[i], !notes[i].resolved)) {
            message = "cannot open " + roots[i] + ": " + std::strerror(errno) + "; its journal " +
                      dirs[i] + " is kept and nothing was rolled back (see the README)";
            return false;
        }
        for (const std::string &path : notes[i].order) {
            reached &r = where[i][path];
            if (!reach(b, path, r)) {
                message = outside_message(dirs[i]);
                return false;
            }
            if (unchanged(dirs[i], r, path, notes[i].paths[path], notes[i])) continue;
            message = roots[i] + "/" + path + " has changed since a run that did not finish; " +
                      "its journal " + dirs[i] + " is kept and nothing was rolled back (see " +
                      "the README)";
            return false;
        }
    }
    count = 0;
    const std::string temp_prefix = pc::temp_prefix(pid);
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        std::set<std::string> folders = {""};
        const std::vector<std::string> &order = notes[i].order;
        // What the run made goes first, so that a kept file copied back finds the room it
        // had; then the kept files come back, the last changed first.
        for (const bool kept_pass : {false, true})
            for (auto it = order.rbegin(); it != order.rend(); ++it) {
                const path_notes &p = notes[i].paths[*it];
                if ((p.saved != "-") != kept_pass) continue;
                folders.insert(parent_of(*it));
                const put_back_result done = put_back(dirs[i], where[i][*it], p, temp_prefix);
                if (done == put_back_result::failed) {
                    const int error = errno;
                    message = "cannot put back " + roots[i] + "/" + *it + ": " +
                              std::strerror(error) + "; the journal " + dirs[i] +
                              " is kept with what it has not put back (see the README)";
                    return false;
                }
                if (done == put_back_result::changed && !hidden_of_ours(last_name(*it))) ++count;
            }
        // The run's half-written files under hidden names.
        for (const std::string &folder : folders) {
            if (opened.disks[i].root < 0) break;
            const int fd = folder_beneath(opened.disks[i], folder);
            if (fd < 0) continue;
            for (const std::string &name : host_names_at(fd, "."))
                if (name.rfind(temp_prefix, 0) == 0) unlinkat(fd, name.c_str(), 0);
        }
    }
    return true;
}

} // namespace pc
