/*
 * Each file group has its own game disk, hence three prompts.
 */
#include "installer/messages.h"
#include "installer/variant.h"

namespace kzp {

const build_variant variant = {
    "KZP.EXE",
    KZP_not_present_kzp,
    {insert_game_disk2, insert_game_disk3, insert_game_disk4},
};

} // namespace kzp
