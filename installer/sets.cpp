/*
 * Checks the sets through entries already read into file_list1 and file_list2, so the lists must
 * be filled first; where an install or switch cannot go on, its last alert is shown before false
 * comes back.
 */
#include "installer/sets.h"

#include "dos/stdio.h"
#include "installer/files.h"
#include "installer/messages.h"
#include "installer/steps.h"
#include "platform/memory_at.h"
#include "transfer/buffers.h"
#include "transfer/path_join.h"
#include "ui/strings.h"

#include <cstring>

namespace kzp {

namespace {

// Every file of the set but TOP.DAT can be opened in directory.
bool saved_set_whole(const char *directory) {
    char path[full_path_size];
    for (int i = 1; i < set_files; ++i) {
        // A path that cannot be joined counts as a missing file.
        if (join_path(path, directory, file_names[i]) == nullptr || file_readable(path) == 0)
            return false;
    }
    return true;
}

bool same_file(const file_entry *a, const file_entry *b) {
    // Equal lengths keep the comparison below within both buffers.
    if (a->length != b->length) return false;
    if (a->length == 0) return true;
    return std::memcmp(pc::memory_at(a->data), pc::memory_at(b->data),
                       static_cast<std::size_t>(a->length)) == 0;
}

} // namespace

bool set1_in_use(pc::far_ptr list) {
    const file_entry *mname = list_entry(list, 1);
    return strcmplh_within(scenario1, mname->data, mname->length) != 0;
}

bool game_holds_set1() {
    if (set1_in_use(file_list1)) return true;
    finish(game_not_original);
    return false;
}

bool keep_top_scores(const char *directory, std::int16_t copy_type, line_list stopped) {
    if (!saved_set_whole(directory)) {
        finish(saved_set_incomplete);
        return false;
    }
    if (same_file(list_entry(file_list2, 0), list_entry(file_list1, 0))) return true;
    // write counts entries from 1 and list_entry from 0, so 1 to 1 here is the entry 0 compared
    // above.
    if (write(file_list2, 1, 1, directory, copy_type)) return true;
    stop(stopped);
    return false;
}

} // namespace kzp
