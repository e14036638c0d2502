#include "installer/disk_put_back.h"

#include "dos/stdio.h"
#include "installer/game_disks.h"
#include "installer/messages.h"
#include "installer/room.h"
#include "installer/state.h"
#include "installer/steps.h"
#include "installer/undo.h"
#include "installer/variant.h"
#include "transfer/passes.h"
#include "ui/alert.h"

#include <cstdio>
#include <cstring>

namespace kzp {

namespace {

// The room putting back onto the disk in the drive needs, after what the operation wrote there
// is deleted; 0 when it fits.
std::int32_t put_back_short(const game_disk_writes &w, int disk, pc::far_ptr list) {
    room_plan plan = plan_for(game_root);
    for (const char *added : w.added[disk])
        if (added != nullptr) plan_removal(&plan, game_root, added + std::strlen(game_root));
    for (int g = disk; g < file_groups && disk_of(g) == disk; ++g)
        for (int i = 0; i < w.replaced[g]; ++i)
            plan_removal(&plan, game_root, file_names[groups[g].first + i - 1]);
    for (int g = disk; g < file_groups && disk_of(g) == disk; ++g)
        if (w.replaced[g] > 0)
            plan_new_files(&plan, list, groups[g].first, groups[g].first + w.replaced[g] - 1);
    return kilobytes_short(plan);
}

// False when the files could not be put back: a write failed (its alert has been shown), or the
// disk has filled since and cannot take them (no_room then names what it lacks, and nothing
// was deleted).
bool put_back_on(const game_disk_writes &w, int disk, pc::far_ptr list, std::int16_t copy_type,
                 bool *no_room) {
    if (const std::int32_t short_by = put_back_short(w, disk, list); short_by > 0) {
        name_put_back_shortage(game_disk_name(disk), short_by);
        *no_room = true;
        return false;
    }
    for (int g = disk; g < file_groups && disk_of(g) == disk; ++g)
        for (int i = 0; i < w.replaced[g]; ++i) delete_replaced(game_file(groups[g].first + i));
    for (const char *added : w.added[disk])
        if (added != nullptr) delfile(added);
    for (int g = disk; g < file_groups && disk_of(g) == disk; ++g) {
        const int first = groups[g].first;
        // A pass that ends on a given-up disk error once every file is whole has put them back.
        if (w.replaced[g] > 0 &&
            !write(list, first, first + w.replaced[g] - 1, game_root, copy_type) &&
            files_written < w.replaced[g])
            return false;
    }
    return true;
}

// A disk that a failed put-back emptied of its files can no longer show which it is; it is
// taken then unless it is plainly another one: another game disk or the installation disk.
bool other_disk_in_drive(int disk) {
    for (int d = 0; d < file_groups; ++d)
        if (d != disk && disk_of(d) == d && game_disk_in_drive(d)) return true;
    return file_readable(variant.program_file) != 0;
}

// One game disk, asked for with its usual prompt; how it was left when the user leaves it.
// Once a put-back there could not complete, leaving the disk leaves it not put back, which has
// the run rolled back: its choice says so from then on.
left_as put_back_disk(const game_disk_writes &w, int disk, pc::far_ptr list, std::int16_t copy_type,
                      const put_back_labels &labels) {
    bool failed_once = false;
    for (;;) {
        const left_as left = failed_once ? left_as::not_put_back : left_as::new_files;
        const char *leave_label = failed_once ? put_every_disk_back : leave_disk;
        // Dialogs that an earlier give-up silenced must ask again.
        fresh_dialogs(labels.abort_label);
        while (!game_disk_in_drive(disk) && (!failed_once || other_disk_in_drive(disk)))
            if (alert(group_prompt(disk), leave_label, nullptr, labels.put_back_label, nullptr) !=
                alert_enter)
                return left;
        bool no_room = false;
        if (put_back_on(w, disk, list, copy_type, &no_room)) return left_as::put_back;
        // The disk is there but cannot take the files: ask again, saying why when it is room.
        failed_once = true;
        if (alert(no_room ? no_room_to_put_back : group_prompt(disk), put_every_disk_back, nullptr,
                  labels.put_back_label, nullptr) != alert_enter)
            return left_as::not_put_back;
    }
}

} // namespace

bool disk_written(const game_disk_writes &w, int disk) {
    for (int g = disk; g < file_groups && disk_of(g) == disk; ++g)
        if (w.replaced[g] > 0) return true;
    for (const char *added : w.added[disk])
        if (added != nullptr) return true;
    return false;
}

namespace {

// The disks written over and not done yet, the one in the drive first; none after a disk left
// not put back.
bool put_back_rest(const game_disk_writes &w, pc::far_ptr list, std::int16_t copy_type,
                   const put_back_labels &labels, bool (&done)[file_groups],
                   left_as (&left)[file_groups]) {
    bool whole = true;
    for (int pass = 0; pass < 2; ++pass) {
        for (int disk = 0; disk < file_groups; ++disk) {
            if (disk_of(disk) != disk || !disk_written(w, disk) || done[disk]) continue;
            // The disk in the drive first, without asking for it.
            if (pass == 0 && !game_disk_in_drive(disk)) continue;
            done[disk] = true;
            left[disk] = put_back_disk(w, disk, list, copy_type, labels);
            if (left[disk] == left_as::not_put_back) return false;
            if (left[disk] != left_as::put_back) whole = false;
            if (pass == 0) break;
        }
    }
    return whole;
}

} // namespace

bool put_back_disks(const game_disk_writes &w, pc::far_ptr list, std::int16_t copy_type,
                    const put_back_labels &labels, left_as (&left)[file_groups]) {
    bool done[file_groups] = {};
    return put_back_rest(w, list, copy_type, labels, done, left);
}

bool put_back_left_disks(const game_disk_writes &w, pc::far_ptr list, std::int16_t copy_type,
                         const put_back_labels &labels, left_as (&left)[file_groups]) {
    bool done[file_groups] = {};
    for (int disk = 0; disk < file_groups; ++disk) {
        done[disk] = left[disk] == left_as::put_back;
        left[disk] = left_as::put_back;
    }
    return put_back_rest(w, list, copy_type, labels, done, left);
}

bool put_back_refused(const left_as (&left)[file_groups]) {
    for (const left_as l : left)
        if (l == left_as::not_put_back) return true;
    return false;
}

namespace {

// "Game Disks #2 and #3" and what follows, singular or plural, for the disks left as kind,
// into line; false when there is none.
bool name_disks(const left_as (&left)[file_groups], left_as kind, const char *one, const char *more,
                const char *what, char (&line)[72]) {
    char *out = line;
    const char *const end = line + sizeof line;
    int count = 0;
    for (int disk = 0; disk < file_groups; ++disk) count += left[disk] == kind ? 1 : 0;
    if (count == 0) return false;
    int n = 0;
    for (int disk = 0; disk < file_groups && out < end; ++disk) {
        if (left[disk] != kind) continue;
        // "your Q37 Game Disk #3": the number is its last character.
        const char *name = game_disk_name(disk);
        const char number = name[std::strlen(name) - 1];
        const char *before = n == 0 ? (count > 1 ? "Game Disks #" : "Game Disk #")
                                    : (n == count - 1 ? " and #" : ", #");
        const int used =
            std::snprintf(out, static_cast<std::size_t>(end - out), "%s%c", before, number);
        if (used < 0) break;
        out += used;
        ++n;
    }
    if (out < end)
        std::snprintf(out, static_cast<std::size_t>(end - out), " %s%s.", count > 1 ? more : one,
                      what);
    return true;
}

} // namespace

void name_left_disks(const left_as (&left)[file_groups], const char *head, const char *held,
                     line_list tail) {
    int n = 0;
    left_alert[n++] = head;
    if (name_disks(left, left_as::new_files, "still holds ", "still hold ", held,
                   install_left_disks))
        left_alert[n++] = install_left_disks;
    for (; *tail != nullptr && n < 7; ++tail) left_alert[n++] = *tail;
    left_alert[n] = nullptr;
}

} // namespace kzp
