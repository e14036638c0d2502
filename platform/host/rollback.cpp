// Reading a journal back and checking it for the undo of its run. Every check comes before
// the first change, so a refusal leaves the disks and the journal as they were; the undo
// itself (platform/disk/disk_put_back.h) can be cut and done again, since each step it takes
// is one a second pass finds done. A step the host refuses ends the undo there, and the
// journals stay for a later start to take it up.
#include "platform/base/hidden_names.h"
#include "platform/host/beneath.h"
#include "platform/host/file_io.h"
#include "platform/host/journal_files.h"
#include "platform/host/journal_log.h"
#include "platform/host/rollback_plan.h"
#include "platform/host/text_file.h"
#include "platform/seam/files.h"

#include <algorithm>
#include <map>
#include <set>

namespace pc {

namespace {

// A path of the log names a place inside its disk: relative, with no empty, "." or ".." part,
// and each part a plain name of the host's.
bool inside_disk(const std::string &path) {
    if (path.empty() || path[0] == '/') return false;
    std::size_t start = 0;
    while (true) {
        const auto slash = path.find('/', start);
        const std::string part = path.substr(start, slash - start);
        // On Windows also no drive, stream or device name (C:x, TOP.DAT:x, CON, \\server).
        if (part.empty() || part == "." || part == ".." || !plain_host_name(part)) return false;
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

// The path's folder beneath the root; false where a link leads on the way.
bool reach(beneath_root &b, const std::string &path, reached &r) {
    const path_parts parts = split_path(path);
    r.name = parts.name;
    r.missing = folder_beneath(b, parts.folder, r.folder);
    return r.missing != host_errc::loop;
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

// The disk module's put-back (platform/disk/), set when the disks are made.
put_back_run put_back_disks = nullptr;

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

std::string parent_of(const std::string &path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string last_name(const std::string &path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string state_at(const reached &r) {
    host_info info;
    if (!is_open(r.folder) || info_at(r.folder, r.name, links::no_follow, info)) return "none";
    return stat_state(info);
}

void set_put_back(put_back_run run) {
    put_back_disks = run;
}

bool roll_back(const std::vector<std::string> &dirs, const std::vector<std::string> &roots,
               const std::string &pid, int &count, std::string &message) {
    roll_back_plan plan;
    plan.pid = pid;
    plan.disks.resize(dirs.size());
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        plan.disks[i].dir = dirs[i];
        plan.disks[i].root = roots[i];
        if (!read_notes(dirs[i], plan.disks[i].notes, message)) return false;
    }
    for (disk_plan &d : plan.disks) {
        if (d.notes.order.empty()) continue; // nothing to undo there (its log is gone, say)
        if (const host_error e = open_beneath(d.opened, d.root, !d.notes.resolved)) {
            message = "cannot open " + d.root + ": " + host_error_text(e) + "; its journal " +
                      d.dir + " is kept and nothing was rolled back (see the README)";
            return false;
        }
        for (const std::string &path : d.notes.order) {
            reached &r = d.where[path];
            if (!reach(d.opened, path, r)) {
                message = outside_message(d.dir);
                return false;
            }
            if (unchanged(d.dir, r, path, d.notes.paths[path], d.notes)) continue;
            message = d.root + "/" + path + " has changed since a run that did not finish; " +
                      "its journal " + d.dir + " is kept and nothing was rolled back (see " +
                      "the README)";
            return false;
        }
    }
    count = 0;
    if (put_back_disks == nullptr) {
        message = "no disk is there to put back; the journals are kept (see the README)";
        return false;
    }
    return put_back_disks(plan, count, message);
}

} // namespace pc
