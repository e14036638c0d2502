// The two ends of a run on the disks, private to platform/: the commit, which makes what the
// run wrote durable (each image taking its changes first) before the journals go, and the
// rollback, which drops what the images were given and puts every disk back from the
// journals. The machine calls these; nothing above the disks ends a run any other way.
#pragma once

#include "platform/disk/disk.h"

#include <string>

namespace pc {

// What the run wrote stays, even if the process is cut from now on (DOS's disk reset, the
// exit). The images take their changes so far first; where one cannot, nothing is committed
// and its disk comes back (null when every image took them), so that the drive of it meets a
// write fault. A commit made again writes that image again.
const disk_state *commit_disks();

// How a run's end went on the disks.
struct disks_ended {
    std::string unsaved;     // a line for each image that could not take its changes, whose
                             // changed disk is kept beside it in plain view; empty when none
    bool rolled_back = true; // false: a rollback could not be made and the journals stay
    std::string message;     // why, in one line
};

// The run ends: kept (the commit, its images written and their work directories gone) or put
// back (the images left as they were and every disk from its journal). A run to be kept whose
// changes an image cannot take is put back too, but for that image's changed disk, kept
// beside it: committed without them, the run would not be whole.
disks_ended end_disks(bool kept);

// Puts the run back now, as end_disks(false) does but for the lines of the images, with its
// message where the rollback could not be made: a machine started again without its end, or
// whose start failed, has its run put back so.
bool roll_back_disks(std::string &message);

} // namespace pc
