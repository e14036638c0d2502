#include "dos/dskerr.h"

#include "dos/handlerr.h"

namespace kzp {

void init_diskerr() {
    old_diskerr = pc::dos_get_vector(0x24);
    pc::dos_set_vector(0x24, diskerr_handler);
}

void reset_diskerr() {
    pc::dos_set_vector(0x24, old_diskerr);
}

std::uint8_t diskerr_handler(pc::int24_regs regs) {
    // Not a disk error of ours: the earlier handler answers DOS itself, registers untouched.
    if ((regs.al & 0x80) != 0) return old_diskerr(regs);
    return static_cast<std::uint8_t>(handle_error(static_cast<std::int16_t>(regs.di & 0xFF)));
}

} // namespace kzp
