// The journal of the running run: the disk locks, the notes made before each change, and the
// run's two ends, commit and rollback. The start settles journals left by an earlier run.
//
// Order is what makes a journal survive a power cut of the host: the old file is linked into
// the journal and its note appended before the change is made, and a journalling file system
// (ext4 and the like) commits those no later than the rename or unlink that follows them.
#include "platform/host/journal.h"
#include "platform/host/file_io.h"
#include "platform/host/journal_files.h"
#include "platform/host/journal_log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {

namespace {

struct open_journal {
    std::string root;                         // the disk
    std::string dir;                          // its journal
    int log = -1;                             // the log, open for appending
    std::string header;                       // the log's first lines, until they are written
    std::set<std::string> kept;               // paths whose old state is kept already
    std::map<std::string, std::string> given; // the state each path was last noted to take
    std::map<std::string, std::set<std::string>> noted; // every state the log names for a path
    std::set<std::string> swept_folders; // folders the log names, whose hidden files of the
                                         // run a rollback removes ("" the disk's own)
    std::vector<std::string> files;      // the kept files the journal holds
    unsigned saved = 0;                  // old files kept so far
    bool listed = false;                 // the run's first journal names this disk
    off_t logged = 0;                    // the log's bytes, each line whole
};

// The lines of one change, and what the journal holds as known once they are in the log: not
// before, so that a change tried again after its lines failed writes them again.
struct notes_batch {
    std::string lines;
    std::vector<std::string> kept;                           // paths whose old state the lines keep
    std::vector<std::pair<std::string, std::string>> states; // path, a state the lines name
    std::vector<std::pair<std::string, std::string>> given;  // path, the state it will take
};

struct journal_state {
    std::map<std::string, int> locks;     // each disk's root and the descriptor holding its lock
    std::map<std::string, dev_t> devices; // each locked disk's file system, where known
    std::vector<open_journal> open;       // the journals of this run, in the order opened
    std::string pid;
    std::string run; // this run's name in its journals
    unsigned segment = 0;
    std::string notice;
    std::set<std::string> unjournalled; // disks told of already: no journal could be made
};

journal_state journal;

// Appends text to j's log in one write. One that fails part-way is cut off again, so that no
// piece of a line is left for the next to complete; a log that cannot be cut takes no more
// lines, and its disk no changes.
bool append_log(open_journal &j, const std::string &text) {
    if (text.empty()) return true;
    if (!write_all(j.log, text.data(), text.size())) {
        if (ftruncate(j.log, j.logged) != 0) {
            close(j.log);
            j.log = -1;
        }
        return false;
    }
    j.logged += static_cast<off_t>(text.size());
    return true;
}

// Whether the run's first journal names j's disk, adding it until it does. A journal names its
// run and the disks of the run so far in its first lines, and the first journal gets a line for
// each disk that joins, so that a rollback knows every disk it needs; a disk is not changed
// before its line is there.
bool listed(open_journal &j) {
    if (j.listed) return true;
    open_journal &first = journal.open.front();
    j.listed = first.log >= 0 && append_log(first, format_line({log_kind::disk, {}, {}, j.root}));
    if (!j.listed)
        std::fprintf(stderr, "%s: the journals of the run cannot name %s, so it is not changed\n",
                     program_invocation_short_name, j.root.c_str());
    return j.listed;
}

open_journal *journal_for(const std::string &root) {
    for (open_journal &j : journal.open)
        if (j.root == root) return &j;
    open_journal j;
    j.root = root;
    for (const std::string &place : journal_places(root)) {
        if (mkdir(place.c_str(), 0700) == 0) {
            j.dir = place;
            break;
        }
    }
    if (j.dir.empty()) {
        if (journal.unjournalled.insert(root).second)
            std::fprintf(stderr, "%s: no journal can be made beside %s, so it is not changed\n",
                         program_invocation_short_name, root.c_str());
        return nullptr;
    }
    j.header = format_line({log_kind::run, {}, {}, journal.run});
    for (const open_journal &other : journal.open)
        j.header += format_line({log_kind::disk, {}, {}, other.root});
    j.header += format_line({log_kind::disk, {}, {}, root});
    j.listed = journal.open.empty();
    journal.open.push_back(j);
    open_journal &made = journal.open.back();
    made.log = open((made.dir + "/log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    return &made;
}

std::string relative(const std::string &root, const std::string &host_path) {
    if (host_path.size() <= root.size() + 1 || host_path.compare(0, root.size(), root) != 0)
        return std::string();
    return host_path.substr(root.size() + 1);
}

// How a change finds what it changes: a file or folder that may stand there, or a file the
// machine has just made there itself (nothing stood there before the run).
enum class before_change : std::uint8_t { look, made_now };

// The journal of root when the run's changes there are journalled: j set, or false when the
// change must not be made. A disk the start did not lock is a floppy image's work directory,
// thrown away at the end: the journal of the image's folder keeps the image itself (j null).
bool journal_of(const std::string &root, open_journal *&j) {
    j = nullptr;
    if (journal.locks.count(root) == 0) return true;
    j = journal_for(root);
    return j != nullptr && j->log >= 0;
}

// Keeps the old state of host_path (path inside the disk), the first time the run changes it,
// and adds its line to the batch. The old file is linked into the journal before its line is
// written: a link that fails for want of the file says there is none, without a look first,
// and one cut off before its line is written leaves at worst a file in the journal that no
// line names, which the journal's removal takes. The state of a linked file is "=": the kept
// file's own, since the two are one. A file the host will not link is copied.
bool keep_old(open_journal &j, const std::string &host_path, const std::string &path, bool in_place,
              before_change before, notes_batch &batch) {
    if (j.kept.count(path) != 0) return true;
    std::string saved = "-";
    std::string state = "none";
    if (before == before_change::look) {
        const std::string name = std::to_string(j.saved + 1);
        if (!in_place && host_link(host_path, j.dir + "/" + name) == 0) {
            ++j.saved;
            saved = name;
            state = "=";
        } else if (struct stat st{};
                   (in_place || errno != ENOENT) && lstat(host_path.c_str(), &st) == 0) {
            state = stat_state(st);
            if (!S_ISDIR(st.st_mode)) {
                ++j.saved;
                if (!copy_file(host_path, j.dir + "/c" + name)) {
                    j.files.push_back("c" + name);
                    return false;
                }
                saved = "c" + name;
                state = host_state(host_path);
            }
        }
        if (saved != "-") j.files.push_back(saved);
    }
    batch.lines += format_line({log_kind::kept, saved, state, path});
    if (state != "=") batch.states.emplace_back(path, state);
    // A copy put back is a file of its own: the state it brings is one of the run's too.
    if (saved[0] == 'c') {
        const std::string copy = host_state(j.dir + "/" + saved);
        batch.lines += format_line({log_kind::given, {}, copy, path});
        batch.states.emplace_back(path, copy);
    }
    batch.kept.push_back(path);
    return true;
}

// Adds the line of a state the run gives path, unless the log names that state for it already:
// a rollback takes each state a log names for a path as one the run may have left there, in
// whatever order, so a second line for it would say nothing new.
void give(open_journal &j, const std::string &path, const std::string &state, notes_batch &batch) {
    batch.given.emplace_back(path, state);
    const auto noted = j.noted.find(path);
    if (noted != j.noted.end() && noted->second.count(state) != 0) return;
    batch.lines += format_line({log_kind::given, {}, state, path});
    batch.states.emplace_back(path, state);
}

// The lines of a change, written in one piece before it is made (the log's first lines with
// them, for a new journal), and then the disk's line in the run's first journal; what they say
// is known from then on.
bool write_notes(open_journal &j, notes_batch &batch) {
    if (!batch.lines.empty() || !j.header.empty()) {
        if (!append_log(j, j.header + batch.lines)) return false;
        j.header.clear();
        j.swept_folders.insert("");
    }
    for (const std::string &path : batch.kept) j.kept.insert(path);
    for (const auto &[path, state] : batch.states) {
        j.noted[path].insert(state);
        j.swept_folders.insert(path.substr(0, path.find_last_of('/') + 1));
    }
    for (const auto &[path, state] : batch.given) j.given[path] = state;
    return listed(j);
}

// The state the file at host_path (path inside the disk) has now: as the journal last noted
// it, for a file this run has put there itself, or as the host tells.
std::string state_now(const open_journal &j, const std::string &host_path,
                      const std::string &path) {
    const auto given = j.given.find(path);
    if (given != j.given.end() && given->second.rfind("f:", 0) == 0) return given->second;
    return host_state(host_path);
}

// Keeps the old state of host_path and notes the one it will have, in one write.
bool note(const std::string &root, const std::string &host_path, const std::string &will_be,
          bool in_place) {
    const std::string path = relative(root, host_path);
    if (path.empty()) return true;
    open_journal *j = nullptr;
    if (!journal_of(root, j)) return false;
    if (j == nullptr) return true;
    notes_batch batch;
    if (!keep_old(*j, host_path, path, in_place, before_change::look, batch)) return false;
    give(*j, path, will_be, batch);
    return write_notes(*j, batch);
}

void close_logs() {
    for (open_journal &j : journal.open) {
        if (j.log >= 0) close(j.log);
        j.log = -1;
    }
}

// The logs of a committed run take no more lines: their descriptors are closed by the next
// start of the machine, or by the end of the process, which costs the host nothing.
std::vector<int> retired_logs;

void retire_logs() {
    for (open_journal &j : journal.open) {
        if (j.log >= 0) retired_logs.push_back(j.log);
        j.log = -1;
    }
}

void close_retired_logs() {
    for (const int fd : retired_logs) close(fd);
    retired_logs.clear();
}

// One sync per host file system the run wrote on. One disk needs no look at its file system,
// nor one whose file system the start learnt.
void make_durable(const std::vector<std::string> &roots) {
    std::set<dev_t> synced;
    for (const std::string &root : roots) {
        const auto lock = journal.locks.find(root);
        if (lock == journal.locks.end()) continue;
        dev_t device = 0;
        struct stat st {};
        if (const auto known = journal.devices.find(root); known != journal.devices.end())
            device = known->second;
        else if (roots.size() > 1 && fstat(lock->second, &st) == 0)
            device = st.st_dev;
        if (roots.size() == 1 || synced.insert(device).second) syncfs(lock->second);
    }
}

std::string disk_names(const std::vector<std::string> &roots) {
    std::string names;
    for (const std::string &root : roots) names += (names.empty() ? "" : ", ") + last_name(root);
    return names;
}

// Rolls back one run's journals and drops them; false, with the journals kept, when a file
// has changed since (nothing touched) or one cannot be put back.
bool settle(const std::vector<std::string> &dirs, const std::vector<std::string> &roots,
            const std::string &pid, std::string &message) {
    int count = 0;
    if (!roll_back(dirs, roots, pid, count, message)) return false;
    make_durable(roots);
    for (const std::string &dir : dirs) remove_journal(dir);
    const std::string what =
        std::to_string(count) + (count == 1 ? " file" : " files") + " on " + disk_names(roots);
    std::fprintf(stderr, "%s: rolled back a run that did not finish: %s\n",
                 program_invocation_short_name, what.c_str());
    journal.notice = "Rolled back " + what;
    return true;
}

void next_segment() {
    journal.run = journal.pid + "." + std::to_string(std::time(nullptr)) + "." +
                  std::to_string(++journal.segment);
}

void release_locks() {
    for (const auto &[root, fd] : journal.locks) close(fd);
    journal.locks.clear();
    journal.devices.clear();
}

struct found_journal {
    std::string dir;
    std::string root;
    std::vector<std::string> disks; // the run's name first
};

// The run a journal was made by, and the disks its log names, into disks (the run's name
// first); false when the journal names no run: nothing was changed under it, or its log is
// gone with the commit. A journal of the earlier layout names them in its file "disks".
bool read_run(const std::string &dir, std::vector<std::string> &disks) {
    std::vector<std::string> lines;
    if (!read_lines(dir + "/log", lines)) return false;
    for (const std::string &text : lines) {
        const std::optional<log_line> line = parse_line(text);
        if (!line) continue;
        if (line->kind == log_kind::run && disks.empty()) disks.push_back(line->text);
        if (line->kind == log_kind::disk && !disks.empty()) disks.push_back(line->text);
    }
    if (disks.empty()) read_lines(dir + "/disks", disks);
    return !disks.empty();
}

// Settles what earlier runs left on these disks: false, with the message, when one cannot be.
bool settle_leftovers(const std::vector<std::string> &roots, std::string &message) {
    std::vector<found_journal> found;
    for (const std::string &root : roots) {
        for (const std::string &place : journal_places(root)) {
            // Nothing there, or an empty journal, is done with in one call; a journal the host
            // will not remove (its folder shut, say) is read all the same.
            if (rmdir(place.c_str()) == 0 || errno == ENOENT || errno == ENOTDIR) continue;
            found_journal f{place, root, {}};
            if (!read_run(place, f.disks)) {
                // Made, but nothing changed under it yet, or a commit cut short: what is left
                // goes.
                clear_journal(place);
                continue;
            }
            found.push_back(f);
        }
    }
    std::set<std::string> settled;
    for (const found_journal &first : found) {
        const std::string &run = first.disks[0];
        if (!settled.insert(run).second) continue;
        std::vector<std::string> dirs;
        std::vector<std::string> disks;
        std::set<std::string> needed;
        for (const found_journal &f : found) {
            if (f.disks[0] != run) continue;
            dirs.push_back(f.dir);
            disks.push_back(f.root);
            needed.insert(f.disks.begin() + 1, f.disks.end());
        }
        bool finished = false;
        for (const std::string &disk : needed) {
            if (std::find(roots.begin(), roots.end(), disk) == roots.end()) {
                message = "the journal " + first.dir + " of a run that did not finish needs disk " +
                          disk + " too; give it to the PC, or see the README";
                return false;
            }
            // A commit removes the journals one by one: one gone means the run had finished.
            finished = finished || std::find(disks.begin(), disks.end(), disk) == disks.end();
        }
        if (finished) {
            for (const std::string &dir : dirs) remove_journal(dir);
            continue;
        }
        const std::string pid = run.substr(0, run.find('.'));
        if (!settle(dirs, disks, pid, message)) return false;
    }
    return true;
}

// A process that ends without the machine's own end rolls its run back on the way out; one
// whose rollback fails ends with the status of a run that cannot be rolled back.
void rollback_at_exit() {
    std::string message;
    if (rollback_journal(message)) return;
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
    std::fflush(nullptr);
    _exit(status_not_rolled_back);
}

} // namespace

bool start_journal(const std::vector<std::string> &roots, std::string &message) {
    // A machine started again in the same process (a program that embeds the machine, such
    // as a test) without its own end has not ended well, as its images are dropped unwritten;
    // nor has a process that ends without it.
    if (!rollback_journal(message)) return false;
    static const bool at_exit = std::atexit(rollback_at_exit) == 0;
    (void)at_exit;
    close_retired_logs();
    release_locks();
    journal.notice.clear();
    journal.pid = std::to_string(host_pid());
    next_segment();
    std::vector<std::string> disks;
    for (const std::string &root : roots) {
        if (root.empty() || journal.locks.count(root) != 0) continue;
        dev_t dev = 0;
        int fd = take_held_dir(root, dev);
        if (fd >= 0)
            journal.devices[root] = dev;
        else
            fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            release_locks();
            drop_held_dirs();
            message = "disk " + root + " is in use by another run";
            return false;
        }
        journal.locks[root] = fd;
        disks.push_back(root);
    }
    drop_held_dirs();
    if (settle_leftovers(disks, message)) return true;
    release_locks();
    return false;
}

const std::string &journal_notice() {
    return journal.notice;
}

bool journal_replace(const std::string &root, const std::string &host_path, const std::string &from,
                     const struct stat *from_now) {
    const std::string path = relative(root, host_path);
    if (path.empty()) return true;
    open_journal *j = nullptr;
    if (!journal_of(root, j)) return false;
    if (j == nullptr) return true;
    const std::string will_be =
        from_now != nullptr ? stat_state(*from_now) : state_now(*j, from, relative(root, from));
    return note(root, host_path, will_be, false);
}

namespace {

// Keeps a file found at host_path after all, where the path's first line said there was none
// (none_noted): a second line for the path keeps it, as a rollback reads it.
bool keep_found(open_journal &j, const std::string &host_path, const std::string &path,
                bool none_noted) {
    notes_batch batch;
    if (none_noted) j.kept.erase(path);
    return keep_old(j, host_path, path, false, before_change::look, batch) && write_notes(j, batch);
}

} // namespace

bool journal_move_in(const std::string &root, const std::string &host_path, const std::string &from,
                     const struct stat &from_now) {
    const std::string path = relative(root, host_path);
    open_journal *j = nullptr;
    if (!journal_of(root, j)) return false;
    if (j == nullptr || path.empty()) return std::rename(from.c_str(), host_path.c_str()) == 0;
    notes_batch batch;
    const bool fresh = j->kept.count(path) == 0;
    if (fresh) keep_old(*j, host_path, path, false, before_change::made_now, batch);
    give(*j, path, stat_state(from_now), batch);
    if (!write_notes(*j, batch)) return false;
    if (host_rename_new(from, host_path) == 0) return true;
    if (errno != EEXIST && errno != EINVAL && errno != ENOSYS) return false;
    // A file stands there after all (or the host cannot tell): it is kept like any other
    // replaced, before the rename onto it.
    if (!keep_found(*j, host_path, path, fresh)) return false;
    return std::rename(from.c_str(), host_path.c_str()) == 0;
}

bool journal_rename(const std::string &root, const std::string &to, const std::string &from,
                    const struct stat *from_now, bool to_vacant) {
    const std::string to_path = relative(root, to);
    const std::string from_path = relative(root, from);
    if (to_path.empty() || from_path.empty()) return true;
    open_journal *j = nullptr;
    if (!journal_of(root, j)) return false;
    if (j == nullptr) return true;
    notes_batch batch;
    const std::string moved =
        from_now != nullptr ? stat_state(*from_now) : state_now(*j, from, from_path);
    const before_change at_to = to_vacant ? before_change::made_now : before_change::look;
    if (!keep_old(*j, to, to_path, false, at_to, batch) ||
        !keep_old(*j, from, from_path, false, before_change::look, batch))
        return false;
    give(*j, to_path, moved, batch);
    give(*j, from_path, "none", batch);
    return write_notes(*j, batch);
}

bool journal_found_after_all(const std::string &root, const std::string &host_path) {
    const std::string path = relative(root, host_path);
    if (path.empty()) return true;
    open_journal *j = nullptr;
    if (!journal_of(root, j)) return false;
    return j == nullptr || keep_found(*j, host_path, path, true);
}

bool journal_remove(const std::string &root, const std::string &host_path) {
    return note(root, host_path, "none", false);
}

bool journal_mkdir(const std::string &root, const std::string &host_path) {
    return note(root, host_path, "d", false);
}

bool journal_temporary(const std::string &root, const std::string &host_path) {
    // The hidden file was made by this run a moment ago under a name no one else takes: a
    // rollback removes it, and there is nothing of it to keep. A rollback sweeps the run's
    // hidden names from the disk's own folder and every folder its log names, so a folder
    // named already needs no line, and one line for a folder covers every hidden file made
    // there after it.
    const std::string path = relative(root, host_path);
    if (path.empty()) return true;
    open_journal *j = nullptr;
    if (!journal_of(root, j)) return false;
    if (j == nullptr) return true;
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    if (j->swept_folders.count(folder) != 0) return true;
    notes_batch batch;
    keep_old(*j, host_path, path, false, before_change::made_now, batch);
    give(*j, path, "*", batch);
    return write_notes(*j, batch);
}

bool journal_write_in_place(const std::string &root, const std::string &host_path) {
    return note(root, host_path, "*", true);
}

void commit_journal() {
    if (journal.open.empty()) return;
    retire_logs();
    std::vector<std::string> roots;
    for (const open_journal &j : journal.open) roots.push_back(j.root);
    make_durable(roots);
    for (const open_journal &j : journal.open) remove_journal(j.dir, &j.files);
    journal.open.clear();
    next_segment();
}

bool rollback_journal(std::string &message) {
    if (journal.open.empty()) return true;
    close_logs();
    std::vector<std::string> dirs;
    std::vector<std::string> roots;
    for (const open_journal &j : journal.open) {
        dirs.push_back(j.dir);
        roots.push_back(j.root);
    }
    journal.open.clear();
    const bool settled = settle(dirs, roots, journal.pid, message);
    next_segment();
    return settled;
}

} // namespace pc
