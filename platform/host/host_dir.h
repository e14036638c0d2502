// A disk's host directories as DOS sees them: the one place where a DOS name is looked up on
// the host. What a lookup learns (a directory's bits and listing, each name's answer) is kept
// until the next wait for a key or disk change, so that a path is not resolved again on every
// access; the PC's own creates, renames, deletes and directory makes keep it current. What a
// user does by hand is seen from the next wait on, as when a disk is fixed before Retry: a
// listing kept beyond a wait is taken up again only while the directory's stat says that no
// name in it has changed.
#pragma once

#include "platform/seam/files.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pc {

// A host entry found for a DOS name: its host path and what the host says of it (of the
// target, for a link).
struct host_entry {
    std::string path; // full host path; for a missing entry, where it would be made
    bool exists = false;
    host_info info;
    bool through_link = false; // info is that of a link's target
    bool vacant = false;       // missing, and the directory's listing has no host name at path
    // Missing to DOS, but a special file (a FIFO, a device, a socket) stands at path: DOS may
    // not take the name, and the file is never opened.
    bool special = false;
};

// What the host's look at a directory says of the names in it: the directory itself and the last
// change of its names (a name made, removed or renamed sets its times).
struct dir_stamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    host_time modified;
    host_time changed;
    bool operator==(const dir_stamp &) const = default;
};

// What is known of one host directory.
struct dir_facts {
    bool present = false;             // the host's look found it
    file_kind kind = file_kind::none; // what it is, when present
    std::uint16_t permissions = 0;    // its permission bits, when present
    dir_stamp stamp;                  // of that look, when present
    bool listed = false;              // names holds its listing
    bool whole = false;               // the host gave the listing to its end
    std::vector<std::string> names;   // its host names that are DOS names, in byte order
    host_time listed_at;              // when the listing was read (the coarse clock)
    bool changed = false;             // the PC changed its names since the stat
};

// A listing kept beyond a wait, with the stamp of the directory it was read from: the next
// look at the directory that finds the very same stamp takes it up again.
struct kept_listing {
    dir_stamp stamp;
    std::vector<std::string> names;
    host_time listed_at;
};

// One disk's host tree and what has been learnt of it.
struct host_dir {
    std::string root;                          // the disk's host directory, resolved
    std::map<std::string, dir_facts> dirs;     // by host path
    std::map<std::string, host_entry> answers; // by host directory + '/' + upper-case name
    std::map<std::string, kept_listing> kept;  // by host path
    // By host directory + '/' + upper-case name: the host spelling of a name the run deleted
    // or renamed away there, which a file made at that name takes (kept for the whole run).
    std::map<std::string, std::string> former;
};

// Finds name (a DOS name in upper case) in the host directory dir of the tree. A host name
// that is no DOS name is not seen, nor anything but a file or a directory; of several names
// that differ only in case the first in byte order wins; a link counts only when it leads to
// somewhere inside the disk. Nothing is found in a directory without its owner's read and
// search bits.
host_entry host_find(host_dir &tree, const std::string &dir, const std::string &name);

// The host names in a host directory that are DOS names, in byte order; none when the
// directory cannot be looked into.
std::vector<std::string> host_names(host_dir &tree, const std::string &dir);

// Whether names may be made in or taken out of a host directory: its owner's write bit, as a
// file's write bit is its DOS read-only attribute, whoever runs the program.
bool host_dir_writable(host_dir &tree, const std::string &dir);

// What the PC itself did to the host at a path inside the tree.
enum class host_change : std::uint8_t {
    made,    // a file or directory now stands there (created, renamed to, made)
    gone,    // nothing stands there any more (deleted, renamed away)
    changed, // the file there changed its size or bits
};
// now: for a file made, what the host says of it, when the PC has that at hand (the lookup of
// it then asks the host nothing).
void host_note(host_dir &tree, host_change change, const std::string &path,
               const host_info *now = nullptr);

// Forgets everything learnt: the host is asked again from the next lookup on. A directory's
// listing is kept for a directory whose names last changed well before it was read: it is
// taken up again only by a stat of the directory that finds nothing changed since.
void host_forget(host_dir &tree);

} // namespace pc
