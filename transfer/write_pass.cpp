#include "dos/handlerr.h"
#include "dos/stdio.h"
#include "transfer/passes.h"
#include "transfer/path_join.h"
#include "transfer/progress.h"

#include <cstring>

namespace kzp {

namespace {

constexpr std::uint16_t archive = 0x20;

// whole_given_up: written whole, but a disk error on the way was given up on, so the pass ends.
enum class written { whole, cannot_create, short_write, whole_given_up };

// How a write went: gave_up, whether a disk error the user gave up on ended it; refused, for a
// file that could not be made or could not take the old one's place, the DOS error that
// refused it.
struct write_outcome {
    bool gave_up = false;
    std::uint16_t refused = 0;
};

// Creates path and writes the entry's bytes into it; a half-written file is never left behind
// under its name. gave_up tells whether a disk error the user gave up on cut the write short,
// judged by the write's own result (never by a give-up left from before) and taken before the
// close and the delete, whose own errors must not change it; for a create that fails, whether
// it was a disk error given up on.
written write_one(const char *path, const file_entry *entry, write_outcome *out) {
    critical_error = 0;
    const std::uint16_t handle = create(path, archive);
    if (handle == 0) {
        // A disk error given up on (a protected disk, say) has had its dialog: no "Disk Full."
        // after it.
        out->gave_up = critical_error != 0;
        out->refused = dos_error;
        return written::cannot_create;
    }
    critical_error = 0;
    if (!pc::is_null(entry->data) && entry->length != 0 &&
        hwrite(entry->data, entry->length, handle) != entry->length) {
        out->gave_up = critical_error != 0;
        close(handle);
        delfile(path);
        return written::short_write;
    }
    close(handle);
    return written::whole;
}

// Written in place, cut by its create: a failed write has lost the old file when there was
// one. Where nobody looked, there was taken to be one, so that an undo puts it back.
written write_in_place(const char *path, const file_entry *entry, write_outcome *out,
                       bool old_there) {
    const written w = write_one(path, entry, out);
    failed_replaced = old_there && w == written::short_write;
    return w;
}

// A file kept aside is written under its own name while the old one steps aside under the
// temporary name; the old one goes once the new one is whole, and takes its name back when the
// write fails. So a failed write leaves the old file whole and its room taken: a disk that
// fills meanwhile cannot take it.
written write_aside(const char *path, const file_entry *entry, write_outcome *out) {
    char temp[full_path_size];
    if (!temp_path_beside(path, temp)) return write_in_place(path, entry, out, true);
    critical_error = 0;
    if (rename_file(path, temp) != 0) {
        if (critical_error != 0) {
            // A disk error given up on: nothing was touched.
            out->gave_up = true;
            return written::short_write;
        }
        // No old file, or one that cannot step aside (a leftover under the temporary name, a
        // DOS that cannot rename): written in place.
        return write_in_place(path, entry, out, dos_error != dos_file_not_found);
    }
    written w = write_one(path, entry, out);
    if (w == written::whole) {
        critical_error = 0;
        if (delfile(temp) == 0 || dos_error == dos_file_not_found) return w;
        // The old one cannot go (read-only, or a disk error given up on): the new one is
        // dropped and the old one stays.
        out->gave_up = critical_error != 0;
        out->refused = dos_error;
        delfile(path);
        w = out->gave_up ? written::short_write : written::cannot_create;
    }
    // The old one takes its name back; should that fail it lies whole under the temporary
    // name only, and the file counts as replaced.
    critical_error = 0;
    failed_replaced = rename_file(temp, path) != 0;
    if (critical_error != 0) out->gave_up = true;
    return w;
}

// A mark is written under a temporary name first: the old one stays whole under its own name
// until the new one is, then gives way to it. DOS's rename does not replace, so the old is
// deleted just before.
written write_mark(const char *path, const file_entry *entry, write_outcome *out) {
    char temp[full_path_size];
    if (!temp_path_beside(path, temp)) return write_in_place(path, entry, out, true);
    const written w = write_one(temp, entry, out);
    if (w != written::whole) return w;
    critical_error = 0;
    if (delfile(path) != 0 && dos_error != dos_file_not_found) {
        // The old one cannot go (read-only, or a disk error given up on): it stays as it was,
        // the new one is dropped.
        out->gave_up = critical_error != 0;
        out->refused = dos_error;
        delfile(temp);
        return out->gave_up ? written::short_write : written::cannot_create;
    }
    failed_replaced = true; // from here on the old one is gone
    critical_error = 0;
    if (rename_file(temp, path) == 0) {
        failed_replaced = false;
        return written::whole;
    }
    // A rename given up on, or a DOS that cannot rename: the bytes are still in memory, so they
    // go under the name itself, and the copy under the temporary name goes only once they are
    // there, so that the mark is whole under one name or the other.
    const bool rename_given_up = critical_error != 0;
    write_outcome direct_out;
    const written direct = write_one(path, entry, &direct_out);
    if (direct == written::whole) {
        delfile(temp);
        failed_replaced = false;
    }
    if (rename_given_up) {
        // The user gave up on the disk: the pass ends here, the mark counted as written when
        // it is whole under its name.
        out->gave_up = true;
        return direct == written::whole ? written::whole_given_up : written::short_write;
    }
    *out = direct_out;
    return direct;
}

// What a file that could not be made or take the old one's place is told as: a missing
// directory, a read-only file or directory, and otherwise (a full root directory, which DOS
// refuses as access denied too, or no handle left) a full disk.
std::int16_t refusal(const char *path, std::uint16_t dos_code) {
    if (dos_code == dos_path_not_found) return copy_path_not_found;
    if (dos_code != dos_access_denied) return copy_cannot_create;
    // In a root directory DOS refuses a new name when the directory is full: that is a full
    // disk, but for a file that stands there read-only.
    int separators = 0;
    for (const char *p = path; *p != '\0'; ++p) separators += *p == '\\' ? 1 : 0;
    const bool in_root = separators == 1;
    const bool read_only_there = file_readable(path) != 0 && file_exists(path) == 0;
    return in_root && !read_only_there ? copy_cannot_create : copy_access_denied;
}

} // namespace

void mark_temp_name(const char *name, char (&temp)[13]) {
    int n = 0;
    for (; name[n] != '\0' && name[n] != '.' && n < 8; ++n) temp[n] = name[n];
    std::memcpy(temp + n, ".$$$", 5);
}

bool temp_path_beside(const char *path, char (&temp)[full_path_size]) {
    const char *name = path;
    for (const char *p = path; *p != '\0'; ++p)
        if (*p == '\\' || *p == ':') name = p + 1;
    const std::size_t dir_length = static_cast<std::size_t>(name - path);
    std::memcpy(temp, path, dir_length);
    temp[dir_length] = '\0';
    char temp_name[13];
    mark_temp_name(name, temp_name);
    return join_path(temp, temp, temp_name) != nullptr;
}

namespace {

bool named_in(std::span<const char *const> names, const char *name) {
    for (const char *n : names)
        if (std::strcmp(n, name) == 0) return true;
    return false;
}

// The entry's file written at path the way its name calls for.
written write_by_name(const char *path, const file_entry *entry, write_outcome *out) {
    if (is_mark(entry->name)) return write_mark(path, entry, out);
    if (named_in(kept_aside, entry->name)) return write_aside(path, entry, out);
    return write_in_place(path, entry, out, true);
}

} // namespace

bool is_mark(const char *name) {
    return named_in(marks, name);
}

bool written_in_place(const char *name) {
    return !is_mark(name) && !named_in(kept_aside, name);
}

std::int16_t write_files(const char *directory, pc::far_ptr list, std::int16_t count) {
    copy_message1[0] = "Copying +";
    copy_message1[2] = "disk";
    show_progress(action_none, nullptr);
    files_written = 0;
    failed_replaced = false;
    for (int i = 0; i < count; ++i) {
        const file_entry *entry = list_entry(list, i);
        char path[full_path_size];
        const char *name = join_path(path, directory, entry->name);
        if (name == nullptr) {
            transfer_error(copy_path_too_long);
            return 0;
        }
        show_progress(action_writing, name);
        write_outcome out;
        const written w = write_by_name(path, entry, &out);
        const bool gave_up = out.gave_up;
        if (w == written::whole_given_up) {
            ++files_written;
            return 0;
        }
        if (w == written::cannot_create) {
            // The cause of a file that cannot be made, unless the user gave up on a disk error
            // there and has seen its dialog already.
            if (!gave_up) transfer_error(refusal(path, out.refused));
            return 0;
        }
        if (w == written::short_write) {
            // After a disk error the user has seen its dialog already; otherwise the disk is full.
            if (!gave_up) transfer_error(copy_disk_full);
            return 0;
        }
        ++files_written;
    }
    show_progress(action_none, nullptr);
    restore_box(&progress_box);
    free_box(&progress_box);
    return 1;
}

} // namespace kzp
