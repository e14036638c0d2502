// The start of a run: each disk locked for it, and what earlier runs left on the disks
// settled, a finished run's journal dropped and an unfinished one rolled back.
#include "platform/base/warn.h"
#include "platform/host/file_io.h"
#include "platform/host/journal.h"
#include "platform/host/journal_files.h"
#include "platform/host/journal_log.h"
#include "platform/host/journal_state.h"
#include "platform/seam/files.h"
#include "platform/seam/processes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace pc {

namespace {

// The places of the run no longer the journal's: their handles are their disks', and the
// locks go when the disks close them.
void release_locks() {
    for (journal_place *place : journal.places) place->locked = false;
    journal.places.clear();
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
    for (const log_line &line : parse_log(lines).lines) {
        if (line.kind == log_kind::run && disks.empty()) disks.push_back(line.text);
        if (line.kind == log_kind::disk && !disks.empty()) disks.push_back(line.text);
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
            const host_error kept = remove_at(current_dir, place, remove_kind::empty_dir);
            if (!kept || kept == host_errc::not_found || kept == host_errc::not_dir) continue;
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
    warn(message);
    std::fflush(nullptr);
    exit_at_once(status_not_rolled_back);
}

} // namespace

void release_journal() {
    close_retired_logs();
    release_locks();
}

bool start_journal(const std::vector<journal_place *> &places, std::string &message) {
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
    for (journal_place *place : places) {
        if (place == nullptr || place->root.empty() || place->locked) continue;
        if (!is_open(place->dir))
            open_at(current_dir, place->root, {.directory = true}, place->dir);
        if (!is_open(place->dir)) continue;
        if (lock_exclusive(place->dir)) {
            release_locks();
            message = "disk " + place->root + " is in use by another run";
            return false;
        }
        place->locked = true;
        journal.places.push_back(place);
        disks.push_back(place->root);
    }
    if (settle_leftovers(disks, message)) return true;
    release_locks();
    return false;
}

const std::string &journal_notice() {
    return journal.notice;
}

} // namespace pc
