// The drive table: which letters exist, what each holds, and the current drive and
// directories. A: and B: are always floppy drives (B: is A:'s phantom when only A: is given);
// fixed disks follow from C:, with gaps where a letter was left out (an invalid drive, as on
// DOS).
#include "platform/dos/drive_table.h"
#include "platform/disk/disk.h"
#include "platform/disk/disk_open.h"
#include "platform/pc.h"

#include <algorithm>

namespace pc {

namespace {

struct drive_state {
    bool exists = false; // false for a letter left out between fixed disks
    bool floppy = false;
    int alias = -1;                  // the drive that serves this letter, or -1 for itself
    std::vector<disk_state *> disks; // every slot (the disk module holds them); an empty slot
                                     // has an empty root
    int inserted = -1;               // the slot in the drive, or -1 when it is empty
    std::string cwd;                 // current directory without the leading '\'
};

struct drive_table {
    std::vector<drive_state> drives; // A:, B:, then the fixed disks
    int current = 0;                 // the current drive
};

drive_table table;

const std::string no_label;

} // namespace

bool start_drives(const drive_options &options, std::string &message) {
    table = drive_table{};
    std::size_t disks = options.fixed.size();
    for (const drive_config &f : options.floppies) disks += f.disks.size();
    start_disks(disks);
    std::size_t count = 2;
    for (const drive_config &f : options.fixed)
        count = std::max(count, static_cast<std::size_t>(f.letter - 'A' + 1));
    table.drives.resize(count);
    table.drives[0].floppy = table.drives[1].floppy = true;
    table.drives[0].exists = table.drives[1].exists = true;
    bool b_given = false;
    for (const drive_config &f : options.floppies) {
        drive_state &d = table.drives[static_cast<std::size_t>(f.letter - 'A')];
        b_given = b_given || f.letter == 'B';
        for (const disk_config &dc : f.disks) {
            disk_state &disk = add_disk();
            if (!make_disk(dc, "--floppy", f.letter, disk, message)) return false;
            d.disks.push_back(&disk);
        }
        d.inserted = d.disks.empty() || d.disks[0]->root.empty() ? -1 : 0;
    }
    if (!b_given) table.drives[1].alias = 0;
    for (const drive_config &f : options.fixed) {
        drive_state &d = table.drives[static_cast<std::size_t>(f.letter - 'A')];
        disk_state &disk = add_disk();
        if (!make_disk(f.disks[0], "--fixed", f.letter, disk, message)) return false;
        d.exists = true;
        d.disks.push_back(&disk);
        d.inserted = 0;
    }
    return true;
}

void stop_drives() {
    table = drive_table{};
    start_disks(0);
}

int drive_count() {
    return static_cast<int>(table.drives.size());
}

bool drive_exists(int drive) {
    return drive >= 0 && drive < drive_count() &&
           table.drives[static_cast<std::size_t>(drive)].exists;
}

int physical_drive(int drive) {
    if (drive < 0 || drive >= drive_count()) return drive;
    const int alias = table.drives[static_cast<std::size_t>(drive)].alias;
    return alias < 0 ? drive : alias;
}

bool drive_is_floppy(int drive) {
    return drive >= 0 && drive < drive_count() &&
           table.drives[static_cast<std::size_t>(drive)].floppy;
}

int inserted_disk(int drive) {
    return table.drives[static_cast<std::size_t>(physical_drive(drive))].inserted;
}

int disk_count(int drive) {
    return static_cast<int>(
        table.drives[static_cast<std::size_t>(physical_drive(drive))].disks.size());
}

int drive_of_disk(const disk_state *disk) {
    for (std::size_t drive = 0; drive < table.drives.size(); ++drive) {
        const std::vector<disk_state *> &slots = table.drives[drive].disks;
        if (std::find(slots.begin(), slots.end(), disk) != slots.end())
            return static_cast<int>(drive);
    }
    return -1;
}

const std::string &disk_label(int drive, int disk) {
    const drive_state &d = table.drives[static_cast<std::size_t>(physical_drive(drive))];
    if (disk < 0 || disk >= static_cast<int>(d.disks.size())) return no_label;
    return d.disks[static_cast<std::size_t>(disk)]->label;
}

bool change_disk(int drive, int disk) {
    drive_state &d = table.drives[static_cast<std::size_t>(physical_drive(drive))];
    if (!d.floppy || disk >= static_cast<int>(d.disks.size())) return false;
    // The same disk put in again has not left the drive: what was learnt of it is looked at
    // afresh all the same.
    if (d.inserted >= 0 && d.inserted != disk)
        disk_taken_out(d.disks[static_cast<std::size_t>(d.inserted)]);
    else if (d.inserted >= 0)
        disk_put_in(d.disks[static_cast<std::size_t>(d.inserted)]);
    d.inserted = disk >= 0 && !d.disks[static_cast<std::size_t>(disk)]->root.empty() ? disk : -1;
    if (d.inserted >= 0) disk_put_in(d.disks[static_cast<std::size_t>(d.inserted)]);
    return true;
}

disk_state *disk_in(int drive) {
    if (drive < 0 || drive >= drive_count()) return nullptr;
    drive_state &d = table.drives[static_cast<std::size_t>(physical_drive(drive))];
    if (d.inserted < 0) return nullptr;
    return d.disks[static_cast<std::size_t>(d.inserted)];
}

std::string &drive_cwd(int drive) {
    return table.drives[static_cast<std::size_t>(physical_drive(drive))].cwd;
}

std::vector<journal_place *> disk_places() {
    std::vector<journal_place *> places;
    for (const drive_state &d : table.drives)
        for (const disk_state *disk : d.disks)
            if (disk->place != nullptr) places.push_back(disk->place);
    return places;
}

bool open_image_disks(std::string &message) {
    for (drive_state &d : table.drives)
        for (disk_state *disk : d.disks)
            if (!open_image_of(*disk, message)) return false;
    return true;
}

void set_current_drive(int drive) {
    table.current = drive;
}

std::uint8_t dos_get_drive() {
    return static_cast<std::uint8_t>(table.current);
}

bool dos_ioctl_removable(std::uint8_t drive_code, std::uint16_t *ax) {
    const int drive = drive_code == 0 ? table.current : drive_code - 1;
    if (!drive_exists(drive)) {
        *ax = 15; // invalid drive
        return false;
    }
    *ax = drive_is_floppy(drive) ? 0 : 1;
    return true;
}

bool dos_get_cwd(std::uint8_t drive_code, char buffer[64], std::uint16_t *ax) {
    const int drive = drive_code == 0 ? table.current : drive_code - 1;
    if (!drive_exists(drive)) {
        *ax = 15;
        return false;
    }
    const std::string &cwd = drive_cwd(drive);
    const std::size_t n = cwd.size() < 63 ? cwd.size() : 63;
    cwd.copy(buffer, n);
    buffer[n] = '\0';
    *ax = 0x0100;
    return true;
}

} // namespace pc
