#include "installer/game_disks.h"

#include "dos/stdio.h"
#include "installer/files.h"
#include "installer/state.h"
#include "installer/steps.h"
#include "installer/undo.h"
#include "installer/variant.h"
#include "transfer/buffers.h"
#include "transfer/path_join.h"
#include "ui/alert.h"

namespace kzp {

void set_game_root() {
    game_root[0] = source_path[0];
    for (int g = 0; g < file_groups; ++g) join_path(game_markers[g], game_root, groups[g].marker);
    for (int i = 0; i < set_files; ++i) join_path(game_files[i], game_root, file_names[i]);
}

const char *group_marker(int group) {
    return game_markers[group];
}

bool shares_disk(int group) {
    return variant.group_prompt[group] == nullptr;
}

int disk_of(int group) {
    while (shares_disk(group)) --group;
    return group;
}

line_list group_prompt(int group) {
    return variant.group_prompt[disk_of(group)];
}

const char *game_disk_name(int disk) {
    // The prompt's first line is "Please insert your Q37 Game Disk #N".
    constexpr int please_insert = sizeof("Please insert ") - 1;
    return group_prompt(disk)[0] + please_insert;
}

const char *game_file(int entry) {
    return game_files[entry - 1];
}

bool game_disk_in_drive(int disk) {
    // Readable is enough: a game disk whose files are read-only is still that disk. Only the
    // disk's own marker: a group that shares the disk has none of its own to test
    // (KZP35 never looks for W0.WLD). Any file of the disk's groups will do as well, since a
    // write that fails takes away at most one of them, and that may be the marker.
    if (file_readable(group_marker(disk)) != 0) return true;
    for (int g = disk; g < file_groups && disk_of(g) == disk; ++g)
        for (int i = groups[g].first; i <= groups[g].last; ++i)
            if (file_readable(game_file(i)) != 0) return true;
    return false;
}

bool lacks_update(int i) {
    char *path = update_paths[i];
    return join_path(path, game_root, fix_names[i]) != nullptr && file_length(path) < 0;
}

bool add_update(int i) {
    if (lacks_update(i)) disk_writes.added[disk_of(i + 1)][i] = update_paths[i];
    return write(fix_list, i + 1, i + 1, game_root, copy_update_files);
}

bool wait_for_game_disk(int disk, const char *esc_label, const char *enter_label) {
    while (!game_disk_in_drive(disk))
        if (alert(group_prompt(disk), esc_label, nullptr, enter_label, nullptr) != alert_enter)
            return false;
    complete_marks(game_root);
    return true;
}

} // namespace kzp
