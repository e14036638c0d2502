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
#include "platform/seam/files.h"

#include <algorithm>
#include <map>
#include <set>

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
// (no_handle where no folder stands there, and why), and its own name.
struct reached {
    host_handle folder = no_handle;
    host_error missing; // why no folder stands there
    std::string name;
};

// The path's folder beneath the root; false where a link leads on the way.
bool reach(beneath_root &b, const std::string &path, reached &r) {
    const path_parts parts = split_path(path);
    r.name = parts.name;
    r.missing = folder_beneath(b, parts.folder, r.folder);
    return r.missing != host_errc::loop;
}

std::string state_at(const reached &r) {
    host_info info;
    if (!is_open(r.folder) || info_at(r.folder, r.name, links::no_follow, info)) return "none";
    return stat_state(info);
}

// The bytes of a plain file, opened without following a link or waiting on a special file.
bool plain_bytes(host_handle dir, const std::string &name, std::string &bytes) {
    host_handle h = no_handle;
    host_info info;
    if (open_plain_file(dir, name, links::no_follow, h, info)) return false;
    bytes.assign(static_cast<std::size_t>(info.size), '\0');
    const bool ok = !read_all(h, bytes.data(), bytes.size());
    close_handle(h);
    return ok;
}

// Whether the path holds what the kept file holds: the same bytes, or a link with the same
// target text.
bool holds_kept(const reached &r, const std::string &kept) {
    host_info now;
    host_info was;
    if (!is_open(r.folder) || info_at(r.folder, r.name, links::no_follow, now) ||
        info_at(current_dir, kept, links::no_follow, was))
        return false;
    if (now.kind == file_kind::link && was.kind == file_kind::link) {
        std::string target;
        return !read_link_at(r.folder, r.name, target) && link_target(kept) == target;
    }
    std::string bytes_now;
    std::string bytes_was;
    return now.kind == file_kind::file && was.kind == file_kind::file && now.size == was.size &&
           plain_bytes(r.folder, r.name, bytes_now) && plain_bytes(current_dir, kept, bytes_was) &&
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
enum class put_back_outcome : std::uint8_t {
    nothing, // the path was as it was before the run already
    changed,
    failed, // the host refused: the path is as the run left it
};

struct put_back_result {
    put_back_outcome outcome = put_back_outcome::nothing;
    host_error error; // why the host refused, when it did
};

// Brings a kept copy back from a journal on another file system than its disk, where no
// rename reaches: its bytes (or a link's target) go under a hidden name of the run beside the
// path, synced, which then takes the path's name. The host's error when the disk will not
// take it (no room, say); nothing of it is left then.
host_error copy_back(const std::string &kept, const reached &r, const std::string &temp) {
    host_info info;
    if (const host_error e = info_at(current_dir, kept, links::no_follow, info)) return e;
    remove_at(r.folder, temp, remove_kind::file); // left by a rollback cut short
    host_error e = info.kind == file_kind::link ? copy_link_at(kept, r.folder, temp)
                                                : copy_file_at(kept, r.folder, temp);
    if (!e) e = rename_at(r.folder, temp, r.folder, r.name);
    if (!e) return {};
    remove_at(r.folder, temp, remove_kind::file);
    return e;
}

// Puts one path back; temp_prefix names the hidden files of the run.
put_back_result put_back(const std::string &dir, const reached &r, const path_notes &p,
                         const std::string &temp_prefix) {
    const auto done = [](const host_error &e) {
        return e ? put_back_result{put_back_outcome::failed, e}
                 : put_back_result{put_back_outcome::changed, {}};
    };
    if (p.saved != "-") {
        const std::string kept = dir + "/" + p.saved;
        if (check_access_at(current_dir, kept, access_check::exists)) return {};
        if (!is_open(r.folder)) return {put_back_outcome::failed, r.missing}; // its folder is gone
        const host_error moved = rename_at(current_dir, kept, r.folder, r.name);
        if (moved != host_errc::cross_device) return done(moved);
        return done(copy_back(kept, r, temp_prefix + "back"));
    }
    if (p.before != "none") return {};
    const std::string now = state_at(r);
    if (now == "none") return {};
    if (now == "d") {
        host_handle made = no_handle;
        open_at(r.folder, r.name,
                {.access = file_access::place, .directory = true, .no_follow = true}, made);
        for (const std::string &name : host_names_at(r.folder, r.name))
            if (is_open(made) && hidden_of_ours(name)) remove_at(made, name, remove_kind::file);
        if (is_open(made)) close_handle(made);
        return done(remove_at(r.folder, r.name, remove_kind::empty_dir));
    }
    const host_error removed = remove_at(r.folder, r.name, remove_kind::file);
    return done(removed == host_errc::not_found ? host_error{} : removed);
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
    host_info info;
    if (info_at(current_dir, path, links::no_follow, info)) return "none";
    return stat_state(info);
}

std::string stat_state(const host_info &info) {
    if (info.kind == file_kind::dir) return "d";
    return "f:" + std::to_string(info.inode) + ":" + std::to_string(info.size) + ":" +
           std::to_string(info.modified.seconds) + "." + std::to_string(info.modified.nanoseconds);
}

void remove_journal(const std::string &dir, const std::vector<std::string> *known) {
    const host_error log = remove_at(current_dir, dir + "/log", remove_kind::file);
    if (log && log != host_errc::not_found) return;
    if (known != nullptr)
        for (const std::string &name : *known)
            remove_at(current_dir, dir + "/" + name, remove_kind::file);
    if (known == nullptr || remove_at(current_dir, dir, remove_kind::empty_dir)) clear_journal(dir);
}

void clear_journal(const std::string &dir) {
    for (const std::string &name : host_names_in(dir))
        remove_at(current_dir, dir + "/" + name, remove_kind::file);
    remove_at(current_dir, dir, remove_kind::empty_dir);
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
        if (const host_error e = open_beneath(b, roots[i], !notes[i].resolved)) {
            message = "cannot open " + roots[i] + ": " + host_error_text(e) + "; its journal " +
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
                if (done.outcome == put_back_outcome::failed) {
                    message = "cannot put back " + roots[i] + "/" + *it + ": " +
                              host_error_text(done.error) + "; the journal " + dirs[i] +
                              " is kept with what it has not put back (see the README)";
                    return false;
                }
                if (done.outcome == put_back_outcome::changed && !hidden_of_ours(last_name(*it)))
                    ++count;
            }
        // The run's half-written files under hidden names.
        for (const std::string &folder : folders) {
            if (!is_open(opened.disks[i].root)) break;
            host_handle h = no_handle;
            if (folder_beneath(opened.disks[i], folder, h)) continue;
            for (const std::string &name : host_names_at(h, "."))
                if (name.rfind(temp_prefix, 0) == 0) remove_at(h, name, remove_kind::file);
        }
    }
    return true;
}

} // namespace pc
