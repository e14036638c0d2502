// The journal of the running run: the disk locks, the notes made before each change, and the
// run's two ends, commit and rollback. The start settles journals left by an earlier run.
//
// Order is what makes a journal survive a power cut of the host: the old file is linked into
// the journal and its note appended before the change is made, and a journalling file system
// (ext4 and the like) commits those no later than the rename or unlink that follows them.
#include "platform/host/journal.h"
#include "platform/host/file_io.h"
#include "platform/host/journal_files.h"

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
    std::string root;           // the disk
    std::string dir;            // its journal
    int log = -1;               // the log, open for appending
    std::set<std::string> kept; // paths whose old state is kept already
    unsigned saved = 0;         // old files kept so far
    bool listed = false;        // every journal of the run names this disk
};

struct journal_state {
    std::map<std::string, int> locks; // each disk's root and the descriptor holding its lock
    std::vector<open_journal> open;   // the journals of this run, in the order opened
    std::string pid;
    std::string run; // this run's name in its journals
    unsigned segment = 0;
    std::string notice;
    std::set<std::string> unjournalled; // disks told of already: no journal could be made
};

journal_state journal;

std::string disk_list() {
    std::string text = journal.run + "\n";
    for (const open_journal &j : journal.open) text += j.root + "\n";
    return text;
}

// Every journal of the run names every disk of the run. False when one cannot be written: a
// journal that misses a disk of the run would roll back only part of it.
bool write_disk_lists() {
    const std::string text = disk_list();
    for (auto it = journal.open.rbegin(); it != journal.open.rend(); ++it) {
        const std::string temp = it->dir + "/disks.new";
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        const bool written = write_all(fd, text.data(), text.size());
        close(fd);
        if (!written || std::rename(temp.c_str(), (it->dir + "/disks").c_str()) != 0) {
            unlink(temp.c_str());
            return false;
        }
    }
    return true;
}

// Whether every journal of the run names j's disk, writing the lists again until they do. A
// disk is not changed before: the journals stay with the run, so that a list that names the
// disk always has its journal beside it, empty or not.
bool listed(open_journal &j) {
    if (j.listed) return true;
    j.listed = write_disk_lists();
    if (!j.listed)
        std::fprintf(stderr, "%s: the journals of the run cannot name %s, so it is not changed\n",
                     program_invocation_short_name, j.root.c_str());
    return j.listed;
}

open_journal *journal_for(const std::string &root) {
    for (open_journal &j : journal.open)
        if (j.root == root) return listed(j) ? &j : nullptr;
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
    journal.open.push_back(j);
    open_journal &made = journal.open.back();
    made.log = open((made.dir + "/log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    return listed(made) ? &made : nullptr;
}

std::string relative(const std::string &root, const std::string &host_path) {
    if (host_path.size() <= root.size() + 1 || host_path.compare(0, root.size(), root) != 0)
        return std::string();
    return host_path.substr(root.size() + 1);
}

// How a change finds what it changes: a file or folder that may stand there, or a file the
// machine has just made there itself (nothing stood there before the run).
enum class before_change : std::uint8_t { look, made_now };

// Keeps the old state of host_path (the first time the run changes it), then notes the state
// it will have. False when that cannot be done: the change must not be made then.
bool note(const std::string &root, const std::string &host_path, const std::string &will_be,
          bool in_place, before_change before = before_change::look) {
    const std::string path = relative(root, host_path);
    if (path.empty()) return true;
    // A disk the start did not lock is a floppy image's work directory, thrown away at the
    // end: the journal of the image's folder keeps the image itself.
    if (journal.locks.count(root) == 0) return true;
    open_journal *j = journal_for(root);
    if (j == nullptr || j->log < 0) return false;
    std::string lines;
    if (j->kept.count(path) == 0) {
        struct stat st {};
        std::string saved = "-";
        std::string state = "none";
        if (before == before_change::look && lstat(host_path.c_str(), &st) == 0) {
            // The link keeps the inode, its size and its time: the state is the one found.
            state = stat_state(st);
            if (!S_ISDIR(st.st_mode)) {
                const std::string name = std::to_string(++j->saved);
                if (!in_place && link(host_path.c_str(), (j->dir + "/" + name).c_str()) == 0) {
                    saved = name;
                } else if (copy_file(host_path, j->dir + "/c" + name)) {
                    saved = "c" + name;
                    state = host_state(host_path);
                } else {
                    return false;
                }
            }
        }
        lines += "K\t" + saved + "\t" + state + "\t" + path + "\n";
        // A copy put back is a file of its own: the state it brings is one of the run's too.
        if (saved[0] == 'c') lines += "N\t" + host_state(j->dir + "/" + saved) + "\t" + path + "\n";
    }
    lines += "N\t" + will_be + "\t" + path + "\n";
    if (!write_all(j->log, lines.data(), lines.size())) return false;
    j->kept.insert(path);
    return true;
}

void close_logs() {
    for (open_journal &j : journal.open) {
        if (j.log >= 0) close(j.log);
        j.log = -1;
    }
}

// One sync per host file system the run wrote on.
void make_durable(const std::vector<std::string> &roots) {
    std::set<dev_t> synced;
    for (const std::string &root : roots) {
        struct stat st {};
        const auto lock = journal.locks.find(root);
        if (lock == journal.locks.end() || fstat(lock->second, &st) != 0) continue;
        if (synced.insert(st.st_dev).second) syncfs(lock->second);
    }
}

std::string disk_names(const std::vector<std::string> &roots) {
    std::string names;
    for (const std::string &root : roots) names += (names.empty() ? "" : ", ") + last_name(root);
    return names;
}

// Rolls back one run's journals and drops them; false (nothing touched) when a file has
// changed since.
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
}

struct found_journal {
    std::string dir;
    std::string root;
    std::vector<std::string> disks; // the run's name first
};

// Settles what earlier runs left on these disks: false, with the message, when one cannot be.
bool settle_leftovers(const std::vector<std::string> &roots, std::string &message) {
    std::vector<found_journal> found;
    for (const std::string &root : roots) {
        for (const std::string &place : journal_places(root)) {
            remove_journal(place + ".done"); // a commit cut short
            found_journal f{place, root, {}};
            if (!read_lines(place + "/disks", f.disks) || f.disks.empty()) {
                remove_journal(place); // made, but nothing changed under it yet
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

} // namespace

bool start_journal(const std::vector<std::string> &roots, std::string &message) {
    // A machine started again in the same process (a program that embeds the machine, such
    // as a test) without its own end has not ended well, as its images are dropped unwritten;
    // nor has a process that ends without it.
    rollback_journal();
    static const bool at_exit = std::atexit(rollback_journal) == 0;
    (void)at_exit;
    release_locks();
    journal.notice.clear();
    journal.pid = std::to_string(getpid());
    next_segment();
    std::vector<std::string> disks;
    for (const std::string &root : roots) {
        if (root.empty() || journal.locks.count(root) != 0) continue;
        const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            release_locks();
            message = "disk " + root + " is in use by another run";
            return false;
        }
        journal.locks[root] = fd;
        disks.push_back(root);
    }
    if (settle_leftovers(disks, message)) return true;
    release_locks();
    return false;
}

const std::string &journal_notice() {
    return journal.notice;
}

bool journal_replace(const std::string &root, const std::string &host_path,
                     const std::string &from) {
    return note(root, host_path, host_state(from), false);
}

bool journal_remove(const std::string &root, const std::string &host_path) {
    return note(root, host_path, "none", false);
}

bool journal_mkdir(const std::string &root, const std::string &host_path) {
    return note(root, host_path, "d", false);
}

bool journal_temporary(const std::string &root, const std::string &host_path) {
    // The hidden file was made by this run a moment ago under a name no one else takes: a
    // rollback removes it, and there is nothing of it to keep.
    return note(root, host_path, "*", false, before_change::made_now);
}

bool journal_write_in_place(const std::string &root, const std::string &host_path) {
    return note(root, host_path, "*", true);
}

void commit_journal() {
    if (journal.open.empty()) return;
    close_logs();
    std::vector<std::string> roots;
    for (const open_journal &j : journal.open) roots.push_back(j.root);
    make_durable(roots);
    for (const open_journal &j : journal.open) remove_journal(j.dir);
    journal.open.clear();
    next_segment();
}

void rollback_journal() {
    if (journal.open.empty()) return;
    close_logs();
    std::vector<std::string> dirs;
    std::vector<std::string> roots;
    for (const open_journal &j : journal.open) {
        dirs.push_back(j.dir);
        roots.push_back(j.root);
    }
    journal.open.clear();
    std::string message;
    if (!settle(dirs, roots, journal.pid, message))
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
    next_segment();
}

} // namespace pc
