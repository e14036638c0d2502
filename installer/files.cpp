/*
 * Constant tables whose order matters, since the install and switch passes pick files by entry
 * number, counted from 1.
 */
#include "installer/files.h"

namespace kzp {

// TOP.DAT must stay entry 1: saving a set writes entries 2 to 17 first, then entry 1 alone.
const char *const file_names[set_files] = {
    "TOP.DAT", "MNAME.DAT", "S0.SSS", "S1.SSS",      "S2.SSS",      "S3.SSS",
    "S4.SSS",  "S5.SSS",    "S6.SSS", "TRRPCK2.GI",  "TRRPCK3.GI",  "W2.WLD",
    "W3.WLD",  "W4.WLD",    "W6.WLD", "TRRPCK2.TBL", "TRRPCK3.TBL",
};

const char *const fix_names[update_files] = {"TRRPCK4.GI", "TRRPCK4.TBL", "KZP.EXE"};

const char scenario1[] = "TRAINING";

const char *const mark_names[2] = {"TOP.DAT", "MNAME.DAT"};

// Both ends count, so 3 to 11 is 11 - 3 + 1 = 9 files; W0.WLD is a marker outside file_names.
const file_group groups[file_groups] = {
    {1, 2, "TOP.DAT"},
    {3, 11, "S0.SSS"},
    {12, 17, "W0.WLD"},
};

const char ss1_marker[] = "\\SS1\\TOP.DAT";
const char ss2_marker[] = "\\SS2\\TOP.DAT";
const char ss1_directory[] = "\\SS1";
const char ss2_directory[] = "\\SS2";
const char update_directory[] = "\\UPDATE";

const char *const copy_types[6] = {
    nullptr, "Scenario 1 to +", "Scenario 2 to +", "Update Files to +", "Top Scores to +", nullptr,
};

} // namespace kzp
