#include "installer/room.h"

#include "dos/stdio.h"
#include "dos/util.h"
#include "installer/messages.h"
#include "platform/pc.h"
#include "transfer/buffers.h"
#include "transfer/passes.h"
#include "transfer/path_join.h"
#include "ui/alert.h"

#include <cstdio>
#include <cstring>

namespace kzp {

namespace {

std::int32_t clusters_of(const room_plan &plan, std::int32_t length) {
    if (length <= 0) return 0;
    // Rounds up to whole clusters: with 1024-byte clusters, 1500 bytes give (1500 + 1023) / 1024 =
    // 2 clusters, or 2048 bytes.
    return (length + plan.cluster - 1) / plan.cluster * plan.cluster;
}

// The length of the file by name in directory, -1 when there is none.
std::int32_t length_of(const char *directory, const char *name) {
    char path[full_path_size];
    if (join_path(path, directory, name) == nullptr) return -1;
    return file_length(path);
}

// The bytes in clusters that the file by name in directory takes now, 0 when there is none.
std::int32_t taken_by(const room_plan &plan, const char *directory, const char *name) {
    return clusters_of(plan, length_of(directory, name));
}

// The peak starts at 0 and never falls, so room freed later cannot hide a shortage earlier in the
// run.
void take(room_plan *plan, std::int32_t bytes) {
    plan->taken += bytes;
    if (plan->taken > plan->peak) plan->peak = plan->taken;
}

// The plan's record of directory, asked of the PC when it is first met; null once the plan
// holds as many directories as it can, or where the PC cannot tell.
room_directory *directory_of(room_plan *plan, const char *directory) {
    for (room_directory &d : plan->directories) {
        if (d.directory != nullptr && std::strcmp(d.directory, directory) == 0) return &d;
        if (d.directory != nullptr) continue;
        directory_room room = {};
        if (!get_directory_room(directory, &room)) return nullptr;
        d = room_directory{directory, room.left, room.per_cluster};
        return &d;
    }
    return nullptr;
}

// An entry of directory taken: for good (a new name), or only while the file is written (the
// old one's under its temporary name). A directory with no entry left grows by a cluster.
void take_entry(room_plan *plan, const char *directory, bool for_good) {
    room_directory *d = directory_of(plan, directory);
    if (d == nullptr || d->left < 0) return;
    if (d->left == 0 && d->per_cluster > 0) {
        take(plan, plan->cluster);
        d->left = d->per_cluster;
    }
    if (for_good && d->left > 0) --d->left;
}

} // namespace

room_plan plan_for(const char *directory) {
    room_plan plan = {};
    plan.drive_code = directory[0] != '\0' && directory[1] == ':'
                          ? static_cast<std::uint8_t>(directory[0] - 'A' + 1)
                          : 0;
    disk_room room = {};
    plan.known = get_disk_room(plan.drive_code, &room);
    plan.kind = plan.known ? room.kind : std::uint8_t{pc::room_host_keeps_old};
    plan.cluster = plan.known ? room.cluster : 1;
    plan.free = plan.known ? room.free : 0;
    return plan;
}

void plan_file(room_plan *plan, const char *directory, const char *name, std::int32_t length) {
    // Without the disk's room there is nothing to compare with: no file is looked at.
    if (!plan->known) return;
    const std::int32_t old_length = length_of(directory, name);
    const std::int32_t old = clusters_of(*plan, old_length);
    const std::int32_t now = clusters_of(*plan, length);
    const bool in_place = written_in_place(name);
    if (old_length < 0 || !in_place) take_entry(plan, directory, old_length < 0);
    if (plan->kind == pc::room_counted && in_place) {
        plan->taken -= old; // the create gives it back
        take(plan, now);
        return;
    }
    take(plan, now); // written beside the old one, which goes only then
    if (plan->kind != pc::room_host_keeps_old) plan->taken -= old;
}

void plan_entries(room_plan *plan, const char *directory, pc::far_ptr list, int a, int b) {
    for (int i = a; i <= b; ++i) {
        const file_entry *entry = list_entry(list, i - 1);
        plan_file(plan, directory, entry->name, entry->length);
    }
}

namespace {

// The length of entry i's file in source, 0 when it cannot be found.
std::int32_t length_in(pc::far_ptr list, int i, const char *source) {
    char path[full_path_size];
    const std::int32_t length =
        join_path(path, source, list_entry(list, i - 1)->name) != nullptr ? file_length(path) : 0;
    // A length below zero means no usable length, so the file counts as taking no room.
    return length < 0 ? 0 : length;
}

} // namespace

void plan_unread(room_plan *plan, const char *directory, pc::far_ptr list, int a, int b,
                 const char *source) {
    if (!plan->known) return;
    for (int i = a; i <= b; ++i)
        plan_file(plan, directory, list_entry(list, i - 1)->name, length_in(list, i, source));
}

void plan_unread_beside(room_plan *plan, pc::far_ptr list, int a, int b, const char *source) {
    if (!plan->known) return;
    for (int i = a; i <= b; ++i) take(plan, clusters_of(*plan, length_in(list, i, source)));
}

void plan_removal(room_plan *plan, const char *directory, const char *name) {
    if (!plan->known) return;
    char temp_name[13];
    mark_temp_name(name, temp_name);
    plan->taken -= taken_by(*plan, directory, name) + taken_by(*plan, directory, temp_name);
}

void plan_put_back(room_plan *plan, const char *directory, pc::far_ptr list, int a, int b) {
    if (!plan->known) return;
    // All the removals come before the first new file, as in the real run, so the room they free
    // lowers the peak. This can take the total below zero.
    for (int i = a; i <= b; ++i) plan_removal(plan, directory, list_entry(list, i - 1)->name);
    plan_new_files(plan, list, a, b);
}

void plan_new_files(room_plan *plan, pc::far_ptr list, int a, int b) {
    if (!plan->known) return;
    for (int i = a; i <= b; ++i) take(plan, clusters_of(*plan, list_entry(list, i - 1)->length));
}

std::int32_t kilobytes_short(const room_plan &plan) {
    if (!plan.known || plan.peak <= plan.free) return 0;
    // Rounds up, so a single missing byte is reported as 1 kilobyte and never as 0, which would
    // mean that the plan fits.
    return (plan.peak - plan.free + 1023) / 1024;
}

namespace {

void name_shortage(const char *disk_name, std::int32_t kilobytes, const char *then) {
    std::snprintf(not_enough_room_disk, sizeof not_enough_room_disk,
                  "There is not enough room on %s.", disk_name);
    std::snprintf(not_enough_room_size, sizeof not_enough_room_size,
                  "It needs %ld more kilobyte%s of free space%s", static_cast<long>(kilobytes),
                  kilobytes == 1 ? "" : "s", then);
}

} // namespace

void name_room_shortage(const char *disk_name, std::int32_t kilobytes) {
    name_shortage(disk_name, kilobytes, ".  Nothing");
}

void name_put_back_shortage(const char *disk_name, std::int32_t kilobytes) {
    name_shortage(disk_name, kilobytes, " to put back");
}

bool room_for(const room_plan &plan, const char *disk_name, const char *enter_label) {
    const std::int32_t short_by = kilobytes_short(plan);
    if (short_by == 0) return true;
    name_room_shortage(disk_name, short_by);
    alert(not_enough_room, nullptr, nullptr, enter_label, nullptr);
    return false;
}

} // namespace kzp
