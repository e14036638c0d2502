// The commit and the rollback of a run over the images and the journals, in their order.
#include "platform/disk/disk_ends.h"
#include "platform/disk/image_disk.h"
#include "platform/host/journal.h"

namespace pc {

const disk_state *commit_disks() {
    write_images();
    if (const disk_state *unwritten = disk_unwritten()) return unwritten;
    commit_journal();
    return nullptr;
}

disks_ended end_disks(bool kept) {
    disks_ended ended;
    ended.unsaved = kept ? end_images() : drop_images();
    forget_images();
    if (kept && ended.unsaved.empty())
        commit_journal();
    else
        ended.rolled_back = rollback_journal(ended.message);
    return ended;
}

bool roll_back_disks(std::string &message) {
    drop_images();
    forget_images();
    return rollback_journal(message);
}

} // namespace pc
