// The build variant: KZP for the game disk set whose scenario files lie on Game Disks #2 to
// #4, KZP35 for the set that has them on Game Disks #1 and #2. Only these constants differ.
#pragma once

#include "ui/text.h"

namespace kzp {

struct build_variant {
    const char *program_file; // the start-up check and the installation disk's marker
    line_list not_present;    // KZP_not_present
    // The prompt for the game disk of each file group; null where a group shares the disk of
    // the group before it, so that it follows with no prompt and no marker test.
    line_list group_prompt[3];
};

extern const build_variant variant;

} // namespace kzp
