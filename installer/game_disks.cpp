#include "installer/game_disks.h"

#include "installer/files.h"
#include "installer/variant.h"
#include "transfer/path_join.h"

namespace kzp {

char game_root[4] = "?:\\";

namespace {

char markers[file_groups][full_path_size] = {};

} // namespace

void set_game_root() {
    game_root[0] = source_path[0];
    for (int g = 0; g < file_groups; ++g) join_path(markers[g], game_root, groups[g].marker);
}

const char *group_marker(int group) { return markers[group]; }

bool shares_disk(int group) { return variant.group_prompt[group] == nullptr; }

line_list group_prompt(int group) {
    while (shares_disk(group)) --group;
    return variant.group_prompt[group];
}

} // namespace kzp
