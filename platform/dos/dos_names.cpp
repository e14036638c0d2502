/*
 * Turns a program's path into a drive and a list of names, then walks that list down the host
 * directories. canonical_path reads only the drive table, never a disk. resolve_parent starts at
 * the disk's root and follows each name but the last, which callers look up themselves with
 * find_entry.
 */
#include "platform/dos/dos_names.h"
#include "platform/dos/drive_table.h"
#include "platform/pc.h"

namespace pc {

std::string dos_path::text() const {
    std::string t(1, static_cast<char>('A' + drive));
    t += ":\\";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) t += '\\';
        t += names[i];
    }
    return t;
}

std::uint16_t canonical_path(const char *path, dos_path &out) {
    std::string_view p(path);
    out = dos_path{};
    out.drive = dos_get_drive();
    if (p.size() >= 2 && p[1] == ':') {
        const char letter = upper_char(p[0]);
        if (letter < 'A' || letter > 'Z') return error_path_not_found;
        out.drive = letter - 'A';
        p.remove_prefix(2);
    }
    if (!drive_exists(out.drive)) return error_path_not_found;
    const bool absolute = !p.empty() && (p[0] == '\\' || p[0] == '/');
    std::vector<std::string_view> pieces;
    // Declared outside the block because pieces holds views into it until the last loop ends.
    std::string cwd;
    if (!absolute) {
        cwd = drive_cwd(out.drive);
        std::string_view c(cwd);
        while (!c.empty()) {
            const auto sep = c.find('\\');
            pieces.push_back(c.substr(0, sep));
            c = sep == std::string_view::npos ? std::string_view{} : c.substr(sep + 1);
        }
    }
    std::size_t start = 0;
    // Runs one step past the end so that the last piece is taken too; doubled or trailing
    // separators add no piece.
    for (std::size_t i = 0; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == '\\' || p[i] == '/') {
            if (i > start) pieces.push_back(p.substr(start, i - start));
            start = i + 1;
        }
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string_view piece = pieces[i];
        if (piece == ".") continue;
        if (piece == "..") {
            // At the root, '..' stays there: a path never leaves its drive.
            if (!out.names.empty()) out.names.pop_back();
            continue;
        }
        if (!valid_dos_name(piece))
            return i + 1 == pieces.size() ? error_file_not_found : error_path_not_found;
        out.names.push_back(upper_name(piece));
    }
    return 0;
}

host_entry find_entry(disk_state *disk, const std::string &dir, const std::string &name) {
    return disk_find(disk, dir, name);
}

std::uint16_t resolve_parent(disk_state *disk, const dos_path &path, std::string &parent) {
    parent = disk_root(disk);
    // Written as i + 1 because size() - 1 would wrap on an empty list; a root path therefore
    // succeeds with parent at the root.
    for (std::size_t i = 0; i + 1 < path.names.size(); ++i) {
        const host_entry e = find_entry(disk, parent, path.names[i]);
        if (!e.exists || e.info.kind != file_kind::dir) return error_path_not_found;
        parent = e.path;
    }
    return 0;
}

bool directory_writable(disk_state *disk, const std::string &dir) {
    return disk_dir_writable(disk, dir);
}

} // namespace pc
