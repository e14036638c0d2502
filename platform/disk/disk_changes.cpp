// The changes to a disk, each in disk_changes.h's order: the journal's note, the host call,
// the lookup note, the room.
#include "platform/disk/disk_changes.h"
#include "platform/base/hidden_names.h"
#include "platform/disk/disk_room.h"
#include "platform/host/file_io.h"
#include "platform/host/journal.h"
#include "platform/seam/processes.h"

namespace pc {

namespace {

unsigned temp_serial = 0; // the last hidden name made, counted through the run

disk_change refused() {
    return disk_change{false, {}};
}

disk_change host_result(const host_error &e) {
    return disk_change{true, e};
}

// A change the disk has no room for: refused before anything, as the host's full disk.
disk_change no_room() {
    return host_result(host_error_of(host_errc::no_space));
}

// Whether the disk has the clusters a change takes (where it counts them).
bool has_clusters(const disk_state *disk, std::int64_t clusters) {
    const std::int64_t free = disk_free_clusters(disk);
    return clusters == 0 || free < 0 || clusters <= free;
}

// The host directory that holds path.
std::string folder_of(const std::string &path) {
    return path.substr(0, path.rfind('/'));
}

// The hidden names of this run in dir, all but their serial number. A leading dot makes the
// name no DOS name, so the half-written file is never seen.
std::string hidden_stem(const std::string &dir) {
    return dir + "/" + temp_prefix(std::to_string(host_pid()));
}

// Makes the hidden file a created file is written into, beside its target: a handle for
// reading and writing with its name in path, or the host's error. A name taken already (a
// file left by a killed run that had the same process id, as containers hand out the same ids
// again) is passed over for the next one.
host_error make_hidden_file(const std::string &dir, std::string &path, host_handle &out) {
    const std::string stem = hidden_stem(dir);
    host_error e;
    for (int tries = 0; tries < 1000; ++tries) {
        path = stem + std::to_string(++temp_serial);
        e = open_at(current_dir, path,
                    {.access = file_access::read_write, .create = true, .exclusive = true}, out);
        if (e != host_errc::exists) return e;
    }
    return e;
}

// Whether a host refusal of a rename that replaces nothing may mean that something stands at
// the new name (or that the host cannot tell): exists, or no such rename.
bool may_stand_there(const host_error &e) {
    return e == host_errc::exists || e == host_errc::invalid || e == host_errc::unsupported;
}

// The host's rename without replacing, where the file system offers it; where it does not, a
// look at the new name just before it keeps DOS's rule.
host_error rename_no_replace(const std::string &from, const std::string &to) {
    const host_error e = rename_at(current_dir, from, current_dir, to, rename_mode::no_replace);
    if (e != host_errc::invalid && e != host_errc::unsupported) return e;
    if (host_info info; !info_at(current_dir, to, links::no_follow, info))
        return host_error_of(host_errc::exists);
    return rename_at(current_dir, from, current_dir, to);
}

// Moves a created file in where the lookup found nothing. Where the journal keeps the disk the
// rename replaces nothing; a file found there after all (or a host that cannot tell) is kept
// like any other replaced, before the rename onto it.
bool move_in(journal_place *place, const std::string &temp, const std::string &host_path,
             const host_info &info) {
    if (!journal_move_in(place, host_path, info)) return false;
    if (!journal_keeps(place)) return !rename_at(current_dir, temp, current_dir, host_path);
    const host_error e = host_rename_new(temp, host_path);
    if (!e) return true;
    if (!may_stand_there(e) || !journal_keep_found(place, host_path)) return false;
    return !rename_at(current_dir, temp, current_dir, host_path);
}

} // namespace

disk_change disk_create(disk_state *disk, const host_entry &entry, const std::string &dir,
                        std::string &temp, host_handle &fd) {
    // A new name may make its directory grow; an existing one keeps its entry.
    const std::int64_t growth = entry.exists ? 0 : dir_growth(disk, dir);
    if (!has_clusters(disk, growth)) return no_room();
    if (!journal_temporary(disk_journal(disk), hidden_stem(dir) + std::to_string(temp_serial + 1)))
        return refused();
    if (const host_error e = make_hidden_file(dir, temp, fd)) return host_result(e);
    if (entry.exists) resize_room(disk, entry.info.size, 0);
    grow_dir(disk, dir, growth);
    return {};
}

disk_change disk_place(disk_state *disk, host_handle &fd, const std::string &temp,
                       const std::string &host_path, bool fresh, bool read_only) {
    if (read_only) set_permissions(fd, 0444);
    // What the journal notes of the new file, learnt from its handle before it closes.
    host_info info;
    const bool known = !info_of(fd, info);
    close_handle(fd);
    fd = no_handle;
    // A file new to its directory moves in without a look at what stands there.
    const bool moved = known && fresh ? move_in(disk_journal(disk), temp, host_path, info)
                                      : journal_replace(disk_journal(disk), host_path, temp,
                                                        known ? &info : nullptr) &&
                                            !rename_at(current_dir, temp, current_dir, host_path);
    if (!moved) {
        remove_at(current_dir, temp, remove_kind::file);
        return refused();
    }
    note_lookups(host_change::made, host_path, known ? &info : nullptr);
    return {};
}

void disk_drop_temporary(host_handle &fd, const std::string &temp) {
    close_handle(fd);
    fd = no_handle;
    remove_at(current_dir, temp, remove_kind::file);
}

disk_change disk_remove(disk_state *disk, const host_entry &entry) {
    if (!journal_remove(disk_journal(disk), entry.path)) return refused();
    if (const host_error e = remove_at(current_dir, entry.path, remove_kind::file))
        return host_result(e);
    note_lookups(host_change::gone, entry.path);
    resize_room(disk, entry.info.size, 0);
    return {};
}

disk_change disk_mkdir(disk_state *disk, const host_entry &entry) {
    // A directory takes a cluster of a floppy image, as of any DOS disk, and its name may make
    // the directory that holds it grow.
    const std::string parent = folder_of(entry.path);
    const std::int64_t growth = dir_growth(disk, parent);
    if (disk_clusters(disk) >= 0 && !has_clusters(disk, growth + 1)) return no_room();
    if (!journal_mkdir(disk_journal(disk), entry.path)) return refused();
    if (const host_error e = make_dir_at(current_dir, entry.path, 0777)) return host_result(e);
    note_lookups(host_change::made, entry.path);
    grow_dir(disk, parent, growth);
    made_dir(disk, entry.path);
    return {};
}

disk_change disk_rename(disk_state *disk, const host_entry &from, const host_entry &to,
                        bool same_folder) {
    // What the lookup learnt of a plain file is its state: a link's is its target's. A new
    // name the listing does not hold has nothing to keep, and the rename cannot replace what
    // may have come there since.
    const bool plain = from.info.kind == file_kind::file && !from.through_link;
    // A name new to its directory may make the directory grow.
    const std::string to_folder = folder_of(to.path);
    const std::int64_t growth = same_folder ? 0 : dir_growth(disk, to_folder);
    if (!has_clusters(disk, growth)) return no_room();
    if (!journal_rename(disk_journal(disk), to.path, from.path, plain ? &from.info : nullptr,
                        to.vacant))
        return refused();
    if (const host_error e = rename_no_replace(from.path, to.path)) {
        if (e == host_errc::exists && to.vacant) journal_keep_found(disk_journal(disk), to.path);
        return host_result(e);
    }
    note_lookups(host_change::gone, from.path);
    // Within its directory the file is the one it was, and the lookup of its new name needs
    // ask nothing.
    note_lookups(host_change::made, to.path, plain && same_folder ? &from.info : nullptr);
    grow_dir(disk, to_folder, growth);
    return {};
}

disk_change disk_open_in_place(disk_state *disk, const std::string &host_path, host_handle &fd) {
    if (!journal_write_in_place(disk_journal(disk), host_path)) return refused();
    return host_result(open_at(current_dir, host_path, {.access = file_access::write}, fd));
}

host_error disk_write_some(host_handle fd, std::int64_t at, const void *data, std::size_t size,
                           std::size_t &done) {
    done = 0;
    const host_error e = write_some_at(fd, at, data, size, done);
    // The host's disk full is a short write too.
    return e == host_errc::no_space ? host_error{} : e;
}

disk_change disk_set_length(disk_state *disk, host_handle fd, const std::string &host_path,
                            bool in_place, std::int64_t from, std::int64_t to) {
    if (const host_error e = truncate_file(fd, to)) return host_result(e);
    disk_wrote(disk, host_path, in_place, from, to);
    return {};
}

void disk_wrote(disk_state *disk, const std::string &host_path, bool in_place, std::int64_t from,
                std::int64_t to) {
    // What lookups learnt of the file (its length) no longer holds.
    if (in_place) note_lookups(host_change::changed, host_path);
    resize_room(disk, from, to);
}

} // namespace pc
