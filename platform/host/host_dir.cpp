#include "platform/host/host_dir.h"
#include "platform/base/dos_name_rules.h"
#include "platform/host/file_io.h"
#include "platform/seam/clock.h"

#include <algorithm>

namespace pc {

namespace {

bool inside(const std::string &root, const std::string &path) {
    if (root == "/") return true;
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

// A link is seen only when it leads to an entry inside the disk. Only files and directories
// are DOS's to see: a FIFO, a socket or a device would hang or mean nothing to a DOS program.
// A linked directory is known by the path it leads to, so that every path found beneath it
// (and noted by the journal) passes through no link.
bool usable(const std::string &root, host_entry &entry) {
    if (entry.info.kind == file_kind::link) {
        entry.through_link = true;
        std::string resolved;
        if (real_path_at(current_dir, entry.path, resolved)) return false;
        if (!inside(root, resolved)) return false;
        if (info_at(current_dir, resolved, links::follow, entry.info)) return false;
        if (entry.info.kind == file_kind::dir) entry.path = resolved;
    }
    return entry.info.kind == file_kind::file || entry.info.kind == file_kind::dir;
}

// A file system stamps a change of names with a coarse clock, some only to the second or two
// (FAT): a listing read within that long after the directory's last change may miss a change
// that came after it under the same modification time, so it is not kept.
constexpr std::int64_t stamp_grain_seconds = 2;

bool keepable(const dir_facts &facts) {
    if (!facts.listed || !facts.whole || !facts.present || facts.changed) return false;
    return facts.stamp.modified.seconds + stamp_grain_seconds < facts.listed_at.seconds;
}

// What the host says of a directory, into its facts; a listing kept for it is taken up again
// when the directory is as it was then.
void adopt(host_dir &tree, const std::string &dir, dir_facts &facts, const host_info &info) {
    facts.present = true;
    facts.kind = info.kind;
    facts.permissions = info.permissions;
    facts.stamp = dir_stamp{info.device, info.inode, info.modified, info.changed};
    const auto kept = tree.kept.find(dir);
    if (kept == tree.kept.end()) return;
    if (info.kind == file_kind::dir && kept->second.stamp == facts.stamp) {
        facts.listed = true;
        facts.whole = true;
        facts.names = std::move(kept->second.names);
        facts.listed_at = kept->second.listed_at;
    }
    tree.kept.erase(kept);
}

// The host's look at a directory, once until the cache is dropped.
dir_facts &facts_of(host_dir &tree, const std::string &dir) {
    auto [at, added] = tree.dirs.try_emplace(dir);
    dir_facts &facts = at->second;
    if (added) {
        host_info info;
        if (!info_at(current_dir, dir, links::follow, info)) adopt(tree, dir, facts, info);
    }
    return facts;
}

// The owner's bits of a directory decide whether it can be looked into, as a file's decide
// whether it can be read, so that root and an ordinary user see the same disk.
bool searchable(const dir_facts &facts) {
    constexpr std::uint16_t search = owner_read | owner_search;
    return facts.present && facts.kind == file_kind::dir && (facts.permissions & search) == search;
}

void read_listing(dir_facts &facts, const std::string &dir) {
    facts.listed = true;
    facts.listed_at = coarse_time_now();
    std::vector<std::string> hosts;
    // A listing the host cut short holds for this wait only.
    facts.whole = host_list(dir, facts.present ? &facts.stamp.device : nullptr, hosts);
    facts.names.clear();
    for (std::string &host : hosts)
        if (valid_dos_name(host)) facts.names.push_back(std::move(host));
    std::sort(facts.names.begin(), facts.names.end());
}

host_entry missing(const std::string &dir, const std::string &name) {
    host_entry entry;
    entry.path = dir + "/" + name;
    return entry;
}

// Tries one host name of the directory: the entry when it is one DOS can see. special is set
// when a special file stands there.
bool try_name(const std::string &root, const std::string &dir, const std::string &host,
              host_entry &out, bool *special = nullptr) {
    host_entry candidate;
    candidate.path = dir + "/" + host;
    if (info_at(current_dir, candidate.path, links::no_follow, candidate.info)) return false;
    if (special != nullptr) *special = candidate.info.kind == file_kind::special;
    if (!usable(root, candidate)) return false;
    candidate.exists = true;
    out = candidate;
    return true;
}

host_entry look_up(host_dir &tree, const std::string &dir, const std::string &name) {
    dir_facts &facts = facts_of(tree, dir);
    if (!searchable(facts)) return missing(dir, name);
    host_entry found;
    bool exact_tried = false;
    bool special = false;
    if (!facts.listed) {
        // The name in upper case sorts before every other spelling of it, so when it is there
        // it is the one to take, and one lstat finds it without reading the directory.
        if (try_name(tree.root, dir, name, found, &special)) return found;
        exact_tried = true;
        read_listing(facts, dir);
    }
    // The listing is in byte order, so the first spelling that DOS can see is the one.
    for (const std::string &host : facts.names) {
        if (exact_tried && host == name) continue;
        if (upper_name(host) != name) continue;
        if (try_name(tree.root, dir, host, found)) return found;
    }
    // A whole listing holds every host name that is a DOS name, whatever it names: without
    // the upper-case one, nothing at all stands at the path.
    // A file made here takes the spelling of the name the run took away, if it took one.
    const auto former = tree.former.find(dir + "/" + name);
    const std::string &spelling = former != tree.former.end() ? former->second : name;
    host_entry none = missing(dir, spelling);
    const bool listed = std::binary_search(facts.names.begin(), facts.names.end(), spelling);
    none.vacant = facts.whole && !listed;
    // A name the listing holds that DOS cannot see: one look says whether it is a special file.
    if ((!exact_tried || spelling != name) && listed) {
        host_info info;
        special = !info_at(current_dir, none.path, links::no_follow, info) &&
                  info.kind == file_kind::special;
    }
    none.special = special;
    return none;
}

// Splits a host path into its directory and last name.
void split(const std::string &path, std::string &dir, std::string &name) {
    const auto slash = path.rfind('/');
    dir = slash == std::string::npos ? std::string() : path.substr(0, slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Erases the key path and every key below it (path + '/' ...) from a map by host path.
template <class Map> void forget_below(Map &map, const std::string &path) {
    map.erase(path);
    const std::string below = path + "/";
    auto from = map.lower_bound(below);
    auto to = from;
    while (to != map.end() && to->first.compare(0, below.size(), below) == 0) ++to;
    map.erase(from, to);
}

} // namespace

host_entry host_find(host_dir &tree, const std::string &dir, const std::string &name) {
    const std::string key = dir + "/" + name;
    if (const auto at = tree.answers.find(key); at != tree.answers.end()) return at->second;
    const host_entry entry = look_up(tree, dir, name);
    // A directory found is as good as stat'ed: the lookups inside it need ask no more.
    if (entry.exists && entry.info.kind == file_kind::dir) {
        auto [at, added] = tree.dirs.try_emplace(entry.path);
        if (added) adopt(tree, entry.path, at->second, entry.info);
    }
    tree.answers.emplace(key, entry);
    return entry;
}

std::vector<std::string> host_names(host_dir &tree, const std::string &dir) {
    dir_facts &facts = facts_of(tree, dir);
    if (!searchable(facts)) return {};
    if (!facts.listed) read_listing(facts, dir);
    return facts.names;
}

bool host_dir_writable(host_dir &tree, const std::string &dir) {
    const dir_facts &facts = facts_of(tree, dir);
    return facts.present && (facts.permissions & owner_write) != 0;
}

void host_note(host_dir &tree, host_change change, const std::string &path, const host_info *now) {
    if (tree.root.empty() || !inside(tree.root, path)) return;
    std::string dir, name;
    split(path, dir, name);
    const std::string key = dir + "/" + upper_name(name);
    tree.answers.erase(key);
    if (change == host_change::changed) return;
    // A name taken away keeps its spelling for the file that takes its place.
    if (change == host_change::gone && upper_name(name) != name) tree.former[key] = name;
    // What stood there, a directory perhaps, is another one now or none: nothing learnt of
    // it or below it holds.
    forget_below(tree.dirs, path);
    forget_below(tree.answers, path);
    forget_below(tree.kept, path);
    // A file made under its upper-case name is the one a lookup finds: that spelling sorts
    // before every other of the same name.
    if (change == host_change::made && now != nullptr && now->kind == file_kind::file &&
        upper_name(name) == name)
        tree.answers[key] = host_entry{path, true, *now, false};
    // A listing kept for the directory no longer holds, nor does its stamp.
    tree.kept.erase(dir);
    const auto at = tree.dirs.find(dir);
    if (at == tree.dirs.end()) return;
    at->second.changed = true;
    if (!at->second.listed || !valid_dos_name(name)) return;
    std::vector<std::string> &names = at->second.names;
    const auto pos = std::lower_bound(names.begin(), names.end(), name);
    const bool listed = pos != names.end() && *pos == name;
    if (change == host_change::made && !listed) names.insert(pos, name);
    if (change == host_change::gone && listed) names.erase(pos);
}

void host_forget(host_dir &tree) {
    for (auto &[dir, facts] : tree.dirs)
        if (keepable(facts))
            tree.kept[dir] = kept_listing{facts.stamp, std::move(facts.names), facts.listed_at};
    tree.dirs.clear();
    tree.answers.clear();
}

} // namespace pc
