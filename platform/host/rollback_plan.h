// A rollback as the journal plans it, private to platform/: what a run's logs say of each path
// of each disk, read back and checked whole before any of it is done, and each path reached
// beneath its disk's root. The journal reads and checks (rollback.cpp); the disk module, the
// only code that changes a disk, puts the paths back (platform/disk/disk_put_back.h), through
// the hook it sets here.
#pragma once

#include "platform/host/beneath.h"
#include "platform/seam/files.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pc {

// What the log says of one path.
struct path_notes {
    std::string saved = "-";    // the kept old file in the journal, or "-"
    std::string before;         // its state before the run
    std::set<std::string> seen; // every state the run may have left it in
    bool left = false;          // its kept file is gone: the path stays as it is
};

struct disk_notes {
    std::vector<std::string> order; // paths in the order first noted
    std::map<std::string, path_notes> paths;
    // The log names its format: its paths were noted with the disk's links resolved, so a
    // link on the way to one is no path the journal wrote. An older log's paths may pass
    // through links that stay inside the disk.
    bool resolved = false;
};

// A path of the disk as the rollback reaches it: its folder's handle, beneath the disk's root
// (no_handle where no folder stands there, and why), and its own name.
struct reached {
    host_handle folder = no_handle;
    host_error missing; // why no folder stands there
    std::string name;
};

// One disk of the run to put back.
struct disk_plan {
    std::string dir;                      // its journal
    std::string root;                     // the disk
    disk_notes notes;                     // what the journal's log says
    beneath_root opened;                  // the disk opened beneath its root
    std::map<std::string, reached> where; // each path of the notes, reached
};

// A run to put back: its disks, checked, and the process that made it (its hidden files are
// named for it). Its disks are closed when it goes.
struct roll_back_plan {
    std::string pid;
    std::vector<disk_plan> disks;
    roll_back_plan() = default;
    roll_back_plan(const roll_back_plan &) = delete;
    roll_back_plan &operator=(const roll_back_plan &) = delete;
    ~roll_back_plan() {
        for (disk_plan &d : disks) close_beneath(d.opened);
    }
};

// The state a reached path has now, as the log writes it.
std::string state_at(const reached &r);

// Puts back the paths of a plan checked whole: false, with a message naming the file and the
// host's reason, at the first step the host refuses. count: the files put back or removed.
using put_back_run = bool (*)(roll_back_plan &plan, int &count, std::string &message);
// The disk module's put-back, set before any rollback can be asked for.
void set_put_back(put_back_run run);

} // namespace pc
