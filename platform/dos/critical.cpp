// The critical-error interrupt: a critical error goes to whatever handler holds the interrupt
// 24h vector, as DOS calls it from inside the service that met the error.
#include "platform/dos/critical.h"
#include "platform/dos/drive_table.h"
#include "platform/pc.h"

namespace pc {

namespace {

// The PC's own handler, in place until a program hooks the interrupt: it fails the call and
// shows nothing.
std::uint8_t pc_handler(int24_regs) {
    return int24_fail;
}

struct critical_state {
    int24_handler vector = pc_handler; // interrupt 24h; changed by 25h, put back at each start
};

critical_state critical;

} // namespace

void start_critical() {
    critical.vector = pc_handler;
}

void dos_set_vector(std::uint8_t number, int24_handler handler) {
    if (number == 0x24) critical.vector = handler != nullptr ? handler : pc_handler;
}

int24_handler dos_get_vector(std::uint8_t number) {
    return number == 0x24 ? critical.vector : nullptr;
}

std::uint8_t raise_critical(std::uint8_t code, int drive, bool writing) {
    // AH: bit 0 set for a write; bits 3 to 5 say that Fail, Retry and Ignore are allowed.
    int24_regs regs{static_cast<std::uint8_t>(0x38 | (writing ? 0x01 : 0x00)),
                    static_cast<std::uint8_t>(drive), code};
    const std::uint8_t answer = critical.vector(regs);
    // While the handler had the error on the screen, the user may have fixed the disk by hand
    // (put a file back, given back a permission) before answering Retry.
    forget_host_dirs();
    return answer;
}

} // namespace pc
