#include "platform/backends/floppies.h"

#include <utility>

namespace pc {

namespace {

struct floppies_state {
    floppy_drives drives; // as the machine set them at its last start
};

floppies_state state;

} // namespace

void set_floppy_drives(floppy_drives drives) {
    state.drives = std::move(drives);
}

const floppy_drives &floppies() {
    return state.drives;
}

int floppy_drive(int drive) {
    return drive == 1 && !state.drives.b_given ? 0 : drive;
}

int floppy_disks(int drive) {
    return static_cast<int>(
        state.drives.labels[static_cast<std::size_t>(floppy_drive(drive))].size());
}

} // namespace pc
