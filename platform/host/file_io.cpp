#include "platform/host/file_io.h"

#include <map>

namespace pc {

namespace {

struct file_io_state {
    bool links_refused = false;               // --no-links
    std::map<std::uint64_t, bool> fills_list; // whether a device's file system fills its
                                              // listings, asked of the host once per device
};

file_io_state io;

// Moves size bytes through h a piece at a time; short: the error of a piece that moves
// nothing.
template <class Move, class Byte>
host_error whole(host_handle h, Byte *bytes, std::size_t size, host_errc short_error, Move move) {
    std::size_t done = 0;
    while (done < size) {
        std::size_t n = 0;
        const host_error e = move(h, bytes + done, size - done, n);
        if (e == host_errc::interrupted) continue;
        if (e) return e;
        if (n == 0) return host_error_of(short_error);
        done += n;
    }
    return {};
}

} // namespace

host_error read_all(host_handle h, void *data, std::size_t size) {
    return whole(h, static_cast<char *>(data), size, host_errc::io, read_some);
}

host_error write_all(host_handle h, const void *data, std::size_t size) {
    return whole(h, static_cast<const char *>(data), size, host_errc::no_space, write_some);
}

host_error copy_file(const std::string &from, const std::string &to) {
    return copy_file_at(from, current_dir, to);
}

host_error copy_file_at(const std::string &from, host_handle dir, const std::string &to) {
    // Neither a link (whose target may lie anywhere) is followed nor a special file opened for
    // its bytes: a FIFO would wait for a writer, a device never end. Opened without waiting,
    // the file is copied only if it is a plain one.
    host_handle in = no_handle;
    host_info info;
    if (const host_error e = open_plain_file(current_dir, from, links::no_follow, in, info))
        return e.code == host_errc::invalid ? host_error_of(host_errc::denied) : e;
    host_handle out = no_handle;
    host_error error = open_at(dir, to,
                               {.access = file_access::write,
                                .create = true,
                                .exclusive = true,
                                .no_follow = true,
                                .permissions = 0600},
                               out);
    char buffer[65536];
    while (!error) {
        std::size_t n = 0;
        error = read_some(in, buffer, sizeof buffer, n);
        if (error == host_errc::interrupted) {
            error = {};
            continue;
        }
        if (error || n == 0) break;
        error = write_all(out, buffer, n);
    }
    if (!error) {
        set_times(out, info.accessed, info.modified);
        error = set_permissions(out, info.permissions);
    }
    if (is_open(out)) {
        const host_error synced = sync_file(out);
        if (!error) error = synced;
        const host_error closed = close_handle(out);
        if (!error) error = closed;
    }
    close_handle(in);
    return error;
}

std::optional<std::string> link_target(const std::string &path) {
    std::string target;
    if (read_link_at(current_dir, path, target)) return std::nullopt;
    return target;
}

host_error copy_link(const std::string &from, const std::string &to) {
    return copy_link_at(from, current_dir, to);
}

host_error copy_link_at(const std::string &from, host_handle dir, const std::string &to) {
    std::string target;
    if (const host_error e = read_link_at(current_dir, from, target)) return e;
    return symlink_at(target, dir, to);
}

bool resolve_host_path(const std::string &path, std::string &resolved, host_info &info,
                       host_handle *dir) {
    // A directory is opened as one, so that the handle can serve its lock later; anything
    // else only as a place.
    bool directory = true;
    host_handle h = no_handle;
    if (open_at(current_dir, path, {.directory = true}, h)) {
        directory = false;
        if (open_at(current_dir, path, {.access = file_access::place}, h)) return false;
    }
    const bool named_by_host = !path_of_handle(h, resolved);
    const bool found = !info_of(h, info);
    // Without /proc, the C library walks the path.
    const bool named = found && (named_by_host || !real_path_at(current_dir, path, resolved));
    if (!named || !directory || dir == nullptr) {
        close_handle(h);
        return named;
    }
    *dir = h;
    return true;
}

namespace {

// Whether a device's file system fills its listings, asked of the host once per device.
bool device_fills_listings(host_handle dir, std::uint64_t device) {
    const auto at = io.fills_list.find(device);
    if (at != io.fills_list.end()) return at->second;
    const bool fills = listings_filled(dir);
    io.fills_list[device] = fills;
    return fills;
}

// The names in the directory open at h, which it closes; whole: the file system fills each
// listing call as far as the entries go.
bool list_and_close(host_handle h, bool whole, std::vector<std::string> &names) {
    const bool listed = !list_dir(h, whole, names);
    close_handle(h);
    return listed;
}

} // namespace

std::vector<std::string> host_names_in(const std::string &dir) {
    std::vector<std::string> names;
    host_list(dir, nullptr, names);
    return names;
}

bool host_list(const std::string &dir, const std::uint64_t *device,
               std::vector<std::string> &names) {
    names.clear();
    host_handle h = no_handle;
    if (open_at(current_dir, dir, {.directory = true}, h)) return false;
    return list_and_close(h, device != nullptr && device_fills_listings(h, *device), names);
}

std::vector<std::string> host_names_at(host_handle dir, const std::string &name) {
    std::vector<std::string> names;
    host_handle h = no_handle;
    if (!open_at(dir, name, {.directory = true, .no_follow = true}, h))
        list_and_close(h, false, names);
    return names;
}

host_error host_rename_new(const std::string &from, const std::string &to) {
    return rename_at(current_dir, from, current_dir, to, rename_mode::no_replace);
}

host_error host_link(const std::string &from, const std::string &to) {
    if (io.links_refused) return host_error_of(host_errc::not_permitted);
    return link_at(current_dir, from, current_dir, to);
}

void refuse_host_links(bool refused) {
    io.links_refused = refused;
}

} // namespace pc
