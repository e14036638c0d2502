// Reading a journal back and undoing what its run did. Every check comes before the first
// change, so a refusal leaves the disks and the journal as they were; the undo itself can be
// cut and done again, since each step it takes is one a second pass finds done. A step the
// host refuses ends the undo there, and the journals stay for a later start to take it up.
#include "platform/host/file_io.h"
#include "platform/host/journal_files.h"
#include "platform/host/journal_log.h"
#include "platform/host/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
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

bool hidden_of_ours(const std::string &name) {
    return name.rfind(".kzp~", 0) == 0;
}

// Whether two files hold the same: the same bytes, or links with the same target text.
bool same_contents(const std::string &a, const std::string &b) {
    std::string bytes_a;
    std::string bytes_b;
    struct stat st_a {};
    struct stat st_b {};
    if (lstat(a.c_str(), &st_a) != 0 || lstat(b.c_str(), &st_b) != 0) return false;
    if (S_ISLNK(st_a.st_mode) && S_ISLNK(st_b.st_mode)) return link_target(a) == link_target(b);
    if (!S_ISREG(st_a.st_mode) || !S_ISREG(st_b.st_mode) || st_a.st_size != st_b.st_size)
        return false;
    return read_text_file(a, bytes_a) && read_text_file(b, bytes_b) && bytes_a == bytes_b;
}

// A path the run left as it left it, or one it made whose contents are all its own. A path
// whose kept copy was copied back already (by a rollback cut short) holds the copy's bytes.
bool unchanged(const std::string &dir, const std::string &root, const std::string &path,
               const path_notes &p, const disk_notes &notes, std::string &changed) {
    if (p.left) return true;
    const std::string host = root + "/" + path;
    const std::string now = host_state(host);
    if (p.seen.count("*") == 0 && p.seen.count(now) == 0 &&
        !(p.saved[0] == 'c' && same_contents(host, dir + "/" + p.saved))) {
        changed = host;
        return false;
    }
    if (now == "d" && p.before == "none") {
        for (const std::string &name : host_names_in(host)) {
            if (hidden_of_ours(name) || notes.paths.count(path + "/" + name) != 0) continue;
            changed = host + "/" + name;
            return false;
        }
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
bool copy_back(const std::string &kept, const std::string &host, const std::string &temp) {
    struct stat st {};
    if (lstat(kept.c_str(), &st) != 0) return false;
    unlink(temp.c_str()); // left by a rollback cut short
    if ((S_ISLNK(st.st_mode) ? copy_link(kept, temp) : copy_file(kept, temp)) &&
        std::rename(temp.c_str(), host.c_str()) == 0)
        return true;
    const int error = errno;
    unlink(temp.c_str());
    errno = error;
    return false;
}

std::string parent_of(const std::string &path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Puts one path back; temp_prefix names the hidden files of the run.
put_back_result put_back(const std::string &dir, const std::string &root, const std::string &path,
                         const path_notes &p, const std::string &temp_prefix) {
    using enum put_back_result;
    const std::string host = root + "/" + path;
    if (p.saved != "-") {
        const std::string kept = dir + "/" + p.saved;
        if (access(kept.c_str(), F_OK) != 0) return nothing;
        if (std::rename(kept.c_str(), host.c_str()) == 0) return changed;
        if (errno != EXDEV) return failed;
        return copy_back(kept, host, parent_of(host) + "/" + temp_prefix + "back") ? changed
                                                                                   : failed;
    }
    if (p.before != "none") return nothing;
    const std::string now = host_state(host);
    if (now == "none") return nothing;
    if (now == "d") {
        for (const std::string &name : host_names_in(host))
            if (hidden_of_ours(name)) unlink((host + "/" + name).c_str());
        return rmdir(host.c_str()) == 0 ? changed : failed;
    }
    return unlink(host.c_str()) == 0 || errno == ENOENT ? changed : failed;
}

} // namespace

std::vector<std::string> journal_places(const std::string &root) {
    const std::string parent = parent_of(root);
    std::vector<std::string> places;
    if (!parent.empty() || root.size() > 1)
        places.push_back((parent.empty() ? std::string() : parent) + "/." + last_name(root) +
                         ".kzp~journal");
    places.push_back(root + "/.kzp~journal");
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
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        for (const std::string &path : notes[i].order) {
            std::string changed;
            if (unchanged(dirs[i], roots[i], path, notes[i].paths[path], notes[i], changed))
                continue;
            message = changed + " has changed since a run that did not finish; its journal " +
                      dirs[i] + " is kept and nothing was rolled back (see the README)";
            return false;
        }
    }
    count = 0;
    const std::string temp_prefix = ".kzp~" + pid + ".";
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        std::set<std::string> folders = {roots[i]};
        const std::vector<std::string> &order = notes[i].order;
        // What the run made goes first, so that a kept file copied back finds the room it
        // had; then the kept files come back, the last changed first.
        for (const bool kept_pass : {false, true})
            for (auto it = order.rbegin(); it != order.rend(); ++it) {
                const path_notes &p = notes[i].paths[*it];
                if ((p.saved != "-") != kept_pass) continue;
                folders.insert(parent_of(roots[i] + "/" + *it));
                const put_back_result done = put_back(dirs[i], roots[i], *it, p, temp_prefix);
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
        for (const std::string &folder : folders)
            for (const std::string &name : host_names_in(folder))
                if (name.rfind(temp_prefix, 0) == 0) unlink((folder + "/" + name).c_str());
    }
    return true;
}

} // namespace pc
