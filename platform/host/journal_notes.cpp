// The notes a run makes in its journals before each change to a disk: the old state of what
// it changes, kept once, and each state it gives a path.
#include "platform/base/warn.h"
#include "platform/host/file_io.h"
#include "platform/host/journal.h"
#include "platform/host/journal_files.h"
#include "platform/host/journal_log.h"
#include "platform/host/journal_state.h"
#include "platform/seam/files.h"

namespace pc {

journal_state journal;

namespace {

// The lines of one change, and what the journal holds as known once they are in the log: not
// before, so that a change tried again after its lines failed writes them again.
struct notes_batch {
    std::string lines;
    std::vector<std::string> kept;                           // paths whose old state the lines keep
    std::vector<std::pair<std::string, std::string>> states; // path, a state the lines name
    std::vector<std::pair<std::string, std::string>> given;  // path, the state it will take
};

// Appends text to j's log in one write. One that fails part-way is cut off again, so that no
// piece of a line is left for the next to complete; a log that cannot be cut takes no more
// lines, and its disk no changes.
bool append_log(open_journal &j, const std::string &text) {
    if (text.empty()) return true;
    if (write_all(j.log, text.data(), text.size())) {
        if (truncate_file(j.log, j.logged)) {
            close_handle(j.log);
            j.log = no_handle;
        }
        return false;
    }
    j.logged += static_cast<std::int64_t>(text.size());
    return true;
}

// Whether the run's first journal names j's disk, adding it until it does. A journal names its
// run and the disks of the run so far in its first lines, and the first journal gets a line for
// each disk that joins, so that a rollback knows every disk it needs; a disk is not changed
// before its line is there.
bool listed(open_journal &j) {
    if (j.listed) return true;
    open_journal &first = journal.open.front();
    j.listed =
        is_open(first.log) && append_log(first, format_line({log_kind::disk, {}, {}, j.root}));
    if (!j.listed) warn("the journals of the run cannot name " + j.root + ", so it is not changed");
    return j.listed;
}

open_journal *journal_for(journal_place *place) {
    for (open_journal &j : journal.open)
        if (j.place == place) return &j;
    const std::string &root = place->root;
    open_journal j;
    j.place = place;
    j.root = root;
    for (const std::string &dir : journal_places(root)) {
        if (!make_dir_at(current_dir, dir, 0700)) {
            j.dir = dir;
            break;
        }
    }
    if (j.dir.empty()) {
        if (journal.unjournalled.insert(root).second)
            warn("no journal can be made beside " + root + ", so it is not changed");
        return nullptr;
    }
    j.header = format_line(log_format_line()) + format_line({log_kind::run, {}, {}, journal.run});
    for (const open_journal &other : journal.open)
        j.header += format_line({log_kind::disk, {}, {}, other.root});
    j.header += format_line({log_kind::disk, {}, {}, root});
    j.listed = journal.open.empty();
    journal.open.push_back(j);
    open_journal &made = journal.open.back();
    open_at(current_dir, made.dir + "/log",
            {.access = file_access::write, .create = true, .append = true, .permissions = 0600},
            made.log);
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

// The journal of place when the run's changes there are journalled: j set, or false when the
// change must not be made. A disk with no place the start locked is a floppy image's work
// directory, thrown away at the end: the journal of the image's folder keeps the image itself
// (j null).
bool journal_of(journal_place *place, open_journal *&j) {
    j = nullptr;
    if (!journal_keeps(place)) return true;
    j = journal_for(place);
    return j != nullptr && is_open(j->log);
}

const std::string no_root;

const std::string &root_of(const journal_place *place) {
    return place == nullptr ? no_root : place->root;
}

// Keeps the old state of host_path (path inside the disk), the first time the run changes it,
// and adds its line to the batch. The old file is linked into the journal before its line is
// written: a link that fails for want of the file says there is none, without a look first,
// and one cut off before its line is written leaves at worst a file in the journal that no
// line names, which the journal's removal takes. The state of a linked file is "=": the kept
// file's own, since the two are one. A file the host will not link is copied, a link as a
// link.
bool keep_old(open_journal &j, const std::string &host_path, const std::string &path, bool in_place,
              before_change before, notes_batch &batch) {
    if (j.kept.count(path) != 0) return true;
    std::string saved = "-";
    std::string state = "none";
    if (before == before_change::look) {
        const std::string name = std::to_string(j.saved + 1);
        // A path that a link finds missing has nothing to keep; one written in place is looked
        // at, never linked.
        bool linked = false;
        bool look = in_place;
        if (!in_place) {
            const host_error refused = host_link(host_path, j.dir + "/" + name);
            linked = !refused;
            look = refused && refused != host_errc::not_found;
        }
        host_info info;
        if (linked) {
            ++j.saved;
            saved = name;
            state = "=";
        } else if (look && !info_at(current_dir, host_path, links::no_follow, info)) {
            state = stat_state(info);
            // A special file (a FIFO, a device, a socket) is never opened: its change is not
            // made. A link is kept as itself, never followed.
            if (info.kind == file_kind::special) return false;
            if (info.kind != file_kind::dir) {
                ++j.saved;
                const std::string copy = j.dir + "/c" + name;
                if (info.kind == file_kind::link ? copy_link(host_path, copy)
                                                 : copy_file(host_path, copy)) {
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
bool note(journal_place *place, const std::string &host_path, const std::string &will_be,
          bool in_place) {
    const std::string path = relative(root_of(place), host_path);
    if (path.empty()) return true;
    open_journal *j = nullptr;
    if (!journal_of(place, j)) return false;
    if (j == nullptr) return true;
    notes_batch batch;
    if (!keep_old(*j, host_path, path, in_place, before_change::look, batch)) return false;
    give(*j, path, will_be, batch);
    return write_notes(*j, batch);
}

} // namespace

bool journal_replace(journal_place *place, const std::string &host_path, const std::string &from,
                     const host_info *from_now) {
    const std::string path = relative(root_of(place), host_path);
    if (path.empty()) return true;
    open_journal *j = nullptr;
    if (!journal_of(place, j)) return false;
    if (j == nullptr) return true;
    const std::string will_be = from_now != nullptr
                                    ? stat_state(*from_now)
                                    : state_now(*j, from, relative(root_of(place), from));
    return note(place, host_path, will_be, false);
}

bool journal_keeps(const journal_place *place) {
    return place != nullptr && place->locked;
}

bool journal_move_in(journal_place *place, const std::string &host_path,
                     const host_info &from_now) {
    const std::string path = relative(root_of(place), host_path);
    open_journal *j = nullptr;
    if (!journal_of(place, j)) return false;
    if (j == nullptr || path.empty()) return true;
    notes_batch batch;
    const bool fresh = j->kept.count(path) == 0;
    if (fresh) keep_old(*j, host_path, path, false, before_change::made_now, batch);
    give(*j, path, stat_state(from_now), batch);
    if (!write_notes(*j, batch)) return false;
    j->assumed_vacant = fresh ? path : std::string();
    return true;
}

bool journal_rename(journal_place *place, const std::string &to, const std::string &from,
                    const host_info *from_now, bool to_vacant) {
    const std::string to_path = relative(root_of(place), to);
    const std::string from_path = relative(root_of(place), from);
    if (to_path.empty() || from_path.empty()) return true;
    open_journal *j = nullptr;
    if (!journal_of(place, j)) return false;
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
    if (!write_notes(*j, batch)) return false;
    j->assumed_vacant = to_vacant ? to_path : std::string();
    return true;
}

bool journal_keep_found(journal_place *place, const std::string &host_path) {
    const std::string path = relative(root_of(place), host_path);
    if (path.empty()) return true;
    open_journal *j = nullptr;
    if (!journal_of(place, j)) return false;
    if (j == nullptr) return true;
    // Where the path's note said nothing stood, a second line for it keeps the file, as a
    // rollback reads it.
    const bool none_noted = j->assumed_vacant == path;
    j->assumed_vacant.clear();
    if (none_noted) j->kept.erase(path);
    notes_batch batch;
    return keep_old(*j, host_path, path, false, before_change::look, batch) &&
           write_notes(*j, batch);
}

bool journal_remove(journal_place *place, const std::string &host_path) {
    return note(place, host_path, "none", false);
}

bool journal_mkdir(journal_place *place, const std::string &host_path) {
    return note(place, host_path, "d", false);
}

bool journal_temporary(journal_place *place, const std::string &host_path) {
    // The hidden file was made by this run a moment ago under a name no one else takes: a
    // rollback removes it, and there is nothing of it to keep. A rollback sweeps the run's
    // hidden names from the disk's own folder and every folder its log names, so a folder
    // named already needs no line, and one line for a folder covers every hidden file made
    // there after it.
    const std::string path = relative(root_of(place), host_path);
    if (path.empty()) return true;
    open_journal *j = nullptr;
    if (!journal_of(place, j)) return false;
    if (j == nullptr) return true;
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    if (j->swept_folders.count(folder) != 0) return true;
    notes_batch batch;
    keep_old(*j, host_path, path, false, before_change::made_now, batch);
    give(*j, path, "*", batch);
    return write_notes(*j, batch);
}

bool journal_write_in_place(journal_place *place, const std::string &host_path) {
    return note(place, host_path, "*", true);
}

bool journal_keeps_old_on_disk(const journal_place *place) {
    if (!journal_keeps(place)) return false;
    // What is not known is taken to stay: the room the run needs is then never counted short.
    if (!place->device_known) return true;
    std::string folder;
    bool made = false;
    for (const open_journal &j : journal.open) {
        if (j.place != place) continue;
        folder = j.dir;
        made = true;
    }
    if (!made) {
        // Not made yet: it will be beside the folder, where its parent takes new names, else
        // inside it.
        const std::vector<std::string> places = journal_places(place->root);
        if (places.size() < 2) return true;
        folder = places.front().substr(0, places.front().rfind('/'));
        if (folder.empty()) folder = "/";
    }
    host_info info;
    if (info_at(current_dir, folder, links::follow, info)) return true;
    if (!made && !owner_may(info, 0200)) return true;
    return info.device == place->device;
}

} // namespace pc
