// The commit and the rollback of a run over the images and the journals, in their order.
#include "platform/disk/disk_ends.h"
#include "platform/host/image_disk.h"
#include "platform/host/journal.h"

namespace pc {

void commit_disks() {
    write_images();
    commit_journal();
}

disks_ended end_disks(bool kept) {
    disks_ended ended;
    ended.unsaved = kept ? end_images() : drop_images();
    if (kept)
        commit_journal();
    else
        ended.rolled_back = rollback_journal(ended.message);
    return ended;
}

bool roll_back_disks(std::string &message) {
    drop_images();
    return rollback_journal(message);
}

} // namespace pc
