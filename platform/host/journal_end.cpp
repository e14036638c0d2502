// The run's two ends: the commit, which makes what the run wrote durable before its journals
// go, and the rollback, which puts every disk back from them.
#include "platform/base/warn.h"
#include "platform/host/file_io.h"
#include "platform/host/journal.h"
#include "platform/host/journal_files.h"
#include "platform/host/journal_log.h"
#include "platform/host/journal_state.h"
#include "platform/seam/clock.h"
#include "platform/seam/files.h"

#include <set>

namespace pc {

namespace {

void close_logs() {
    for (open_journal &j : journal.open) {
        if (is_open(j.log)) close_handle(j.log);
        j.log = no_handle;
    }
}

// The logs of a committed run take no more lines: their handles are closed by the next start
// of the machine, or by the end of the process, which costs the host nothing.
std::vector<host_handle> retired_logs;

void retire_logs() {
    for (open_journal &j : journal.open) {
        if (is_open(j.log)) retired_logs.push_back(j.log);
        j.log = no_handle;
    }
}

// The locked place of root, or null.
journal_place *place_of(const std::string &root) {
    for (journal_place *place : journal.places)
        if (place->root == root) return place;
    return nullptr;
}

// One sync per host file system the run wrote on. One disk needs no look at its file system,
// nor one whose file system the start learnt.
void make_durable(const std::vector<std::string> &roots) {
    std::set<std::uint64_t> synced;
    for (const std::string &root : roots) {
        journal_place *place = place_of(root);
        if (place == nullptr || !is_open(place->dir)) continue;
        std::uint64_t device = place->device;
        host_info info;
        if (!place->device_known && roots.size() > 1 && !info_of(place->dir, info))
            device = info.device;
        if (roots.size() == 1 || synced.insert(device).second) sync_file_system(place->dir);
    }
}

std::string disk_names(const std::vector<std::string> &roots) {
    std::string names;
    for (const std::string &root : roots) names += (names.empty() ? "" : ", ") + last_name(root);
    return names;
}

} // namespace

void close_retired_logs() {
    for (const host_handle h : retired_logs) close_handle(h);
    retired_logs.clear();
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
    warn("rolled back a run that did not finish: " + what);
    journal.notice = "Rolled back " + what;
    return true;
}

void next_segment() {
    journal.run =
        journal.pid + "." + std::to_string(seconds_now()) + "." + std::to_string(++journal.segment);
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
