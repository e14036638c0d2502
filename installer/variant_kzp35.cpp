/*
 * The third group shares Game Disk #2, so its prompt is null.
 */
#include "installer/messages.h"
#include "installer/variant.h"

namespace kzp {

const build_variant variant = {
    "KZP35.EXE",
    KZP_not_present_kzp35,
    {insert_game_disk1, insert_game_disk2, nullptr},
};

} // namespace kzp
