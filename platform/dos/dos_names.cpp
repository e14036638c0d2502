#include "platform/dos/dos_names.h"
#include "platform/dos/drive_table.h"
#include "platform/pc.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>

namespace pc {

namespace {

bool dos_char(char c) {
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= 'a' && c <= 'z') return true;
    if (c >= '0' && c <= '9') return true;
    for (char s : std::string_view("!#$%&'()-@^_`{}~"))
        if (c == s) return true;
    return false;
}

bool inside(const std::string &root, const std::string &path) {
    if (root == "/") return true;
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

// A link is seen only when it leads to an entry inside the disk. Only files and directories
// are DOS's to see: a FIFO, a socket or a device would hang or mean nothing to a DOS program.
bool usable(const std::string &root, host_entry &entry) {
    if (S_ISLNK(entry.st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(entry.path.c_str(), resolved) == nullptr) return false;
        if (!inside(root, resolved)) return false;
        if (stat(resolved, &entry.st) != 0) return false;
    }
    return S_ISREG(entry.st.st_mode) || S_ISDIR(entry.st.st_mode);
}

// The owner's bits of a directory decide whether it can be looked into, as a file's decide
// whether it can be read, so that root and an ordinary user see the same disk.
bool searchable(const std::string &dir) {
    struct stat st {};
    constexpr mode_t search = S_IRUSR | S_IXUSR;
    return stat(dir.c_str(), &st) == 0 && (st.st_mode & search) == search;
}

} // namespace

std::string dos_path::text() const {
    std::string t(1, static_cast<char>('A' + drive));
    t += ":\\";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) t += '\\';
        t += names[i];
    }
    return t;
}

bool valid_dos_name(std::string_view name) {
    const auto dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext =
        dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || base.size() > 8) return false;
    if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
    for (char c : base)
        if (!dos_char(c)) return false;
    for (char c : ext)
        if (!dos_char(c)) return false;
    return true;
}

char upper_char(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

std::string upper_name(std::string_view name) {
    std::string u(name);
    for (char &c : u) c = upper_char(c);
    return u;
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

host_entry find_entry(const std::string &root, const std::string &dir, const std::string &name) {
    host_entry entry;
    entry.path = dir + "/" + name;
    if (!searchable(dir)) return entry;
    // The name in upper case sorts before every other spelling of it, so when it is there it is
    // the one to take, and one lstat finds it.
    if (lstat(entry.path.c_str(), &entry.st) == 0) {
        entry.exists = usable(root, entry);
        if (entry.exists) return entry;
    }
    std::string best;
    if (DIR *d = opendir(dir.c_str())) {
        while (const dirent *e = readdir(d)) {
            const std::string_view host(e->d_name);
            if (!valid_dos_name(host) || upper_name(host) != name) continue;
            host_entry candidate;
            candidate.path = dir + "/" + std::string(host);
            if (lstat(candidate.path.c_str(), &candidate.st) != 0 || !usable(root, candidate))
                continue;
            if (best.empty() || host < best) {
                best = host;
                entry = candidate;
                entry.exists = true;
            }
        }
        closedir(d);
    }
    if (best.empty()) {
        entry = host_entry{};
        entry.path = dir + "/" + name;
    }
    return entry;
}

std::uint16_t resolve_parent(const std::string &root, const dos_path &path, std::string &parent) {
    parent = root;
    for (std::size_t i = 0; i + 1 < path.names.size(); ++i) {
        const host_entry e = find_entry(root, parent, path.names[i]);
        if (!e.exists || !S_ISDIR(e.st.st_mode)) return error_path_not_found;
        parent = e.path;
    }
    return 0;
}

bool directory_writable(const std::string &dir) {
    struct stat st {};
    return stat(dir.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) != 0;
}

bool match_pattern(std::string_view pattern, std::string_view text) {
    // Iterative glob with one backtrack point for the last '*'.
    std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        // A '*' in the pattern is always the wildcard, even where the text holds a '*'.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || upper_char(pattern[p]) == upper_char(text[t]))) {
            ++p, ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

} // namespace pc
