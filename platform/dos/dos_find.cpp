// DOS's find-first (interrupt 21h, function 4Eh): the first entry of a directory whose name
// matches a pattern, with its attributes, time, date and size, so that a program learns a
// file's size without reading it. The directory's entries are taken in the order of their
// names, since a host directory has no order of its own that stays the same.
#include "platform/dos/service.h"
#include "platform/seam/clock.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pc {

namespace {

// A name in the form of a DOS directory entry: 8 characters of name and 3 of extension,
// padded with spaces. A pattern's '*' fills the rest of its part with '?'.
using entry_name = std::array<char, 11>;

bool pattern_char(char c) {
    return c == '?' || c == '*' || valid_dos_name(std::string(1, c));
}

// False for a pattern that no DOS name could match in this form.
bool to_entry_name(std::string_view text, bool pattern, entry_name &out) {
    out.fill(' ');
    const auto dot = text.find('.');
    const std::string_view parts[] = {text.substr(0, dot), dot == std::string_view::npos
                                                               ? std::string_view{}
                                                               : text.substr(dot + 1)};
    if (parts[0].empty() || parts[1].find('.') != std::string_view::npos) return false;
    std::size_t at = 0;
    for (int p = 0; p < 2; ++p) {
        const std::size_t width = p == 0 ? 8 : 3;
        std::size_t n = 0;
        for (const char c : parts[p]) {
            if (!(pattern ? pattern_char(c) : valid_dos_name(std::string(1, c)))) return false;
            if (c == '*') {
                while (n < width) out[at + n++] = '?';
                break;
            }
            if (n == width) return false;
            out[at + n++] = upper_name(std::string_view(&c, 1))[0];
        }
        at += width;
    }
    return true;
}

// '?' matches any character, the padding included, as DOS compares directory entries.
bool matches(const entry_name &pattern, const entry_name &name) {
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

// The time and date of a directory entry, in DOS's packed form (local time, two-second steps,
// years from 1980).
void set_time_and_date(std::int64_t when, find_data &dta) {
    const local_time t = local_time_of(when);
    const int year = std::clamp(t.year - 1980, 0, 127);
    dta.time = static_cast<std::uint16_t>(t.hour << 11 | t.minute << 5 | t.second / 2);
    dta.date = static_cast<std::uint16_t>(year << 9 | t.month << 5 | t.day);
}

void fill(const host_entry &entry, const std::string &name, find_data &dta) {
    dta = find_data{};
    const bool directory = entry.info.kind == file_kind::dir;
    dta.attributes = directory ? attribute_directory : attribute_archive;
    if (!directory && !owner_writable(entry.info)) dta.attributes |= attribute_read_only;
    set_time_and_date(entry.info.modified.seconds, dta);
    const auto size = static_cast<std::uint64_t>(entry.info.size);
    dta.size = directory ? 0 : static_cast<std::uint32_t>(std::min<std::uint64_t>(size, ~0u));
    std::strncpy(dta.name, name.c_str(), sizeof dta.name - 1);
}

// Splits a path at its last name: the directory part, as canonical_path takes it, and the
// pattern.
void split_last(std::string_view path, std::string &dir, std::string &pattern) {
    const auto cut = path.find_last_of("\\/:");
    dir = std::string(cut == std::string_view::npos ? std::string_view{} : path.substr(0, cut + 1));
    pattern = std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

} // namespace

bool dos_find_first(const char *path, std::uint16_t attributes, find_data *dta, std::uint16_t *ax) {
    enter_service();
    std::string dir_text;
    std::string pattern_text;
    split_last(path, dir_text, pattern_text);
    dos_path dir;
    if (canonical_path(dir_text.c_str(), dir) != 0) return (*ax = error_path_not_found), false;
    entry_name pattern{};
    const bool valid = to_entry_name(pattern_text, true, pattern);
    const std::string traced =
        dir.text() + (dir.names.empty() ? "" : "\\") + upper_name(pattern_text);
    // Hidden, system and volume-label entries are never found here: this PC's disks have none.
    const bool with_directories = (attributes & attribute_directory) != 0;
    const int drive = dir.drive;
    return serve(
        disk_op::find, traced, drive, false, ax,
        [&]() -> attempt {
            disk_state *disk = disk_in(drive);
            if (disk == nullptr) return critical_error(critical_not_ready);
            std::string parent;
            dos_path inside = dir;
            inside.names.push_back("X"); // resolve_parent resolves all but the last name
            if (resolve_parent(disk, inside, parent) != 0) return failure(error_path_not_found);
            if (!valid) return failure(error_file_not_found);
            std::vector<std::string> names;
            for (const std::string &host : disk_names(disk, parent)) {
                entry_name name{};
                if (!to_entry_name(host, false, name) || !matches(pattern, name)) continue;
                names.push_back(upper_name(host));
            }
            std::sort(names.begin(), names.end());
            for (const std::string &name : names) {
                // The same rules as every other service: links inside the disk, files and
                // directories only, the first of names that differ only in case.
                const host_entry entry = find_entry(disk, parent, name);
                if (!entry.exists || (entry.info.kind == file_kind::dir && !with_directories))
                    continue;
                fill(entry, name, *dta);
                return success(0);
            }
            return failure(error_file_not_found);
        },
        path_ignored);
}

} // namespace pc
