#include "startup/startup.h"

#include "dos/dskerr.h"
#include "installer/choose.h"
#include "installer/setup.h"
#include "platform/pc.h"
#include "ui/disp.h"

#include <cstdint>

namespace {

// The program keeps one 64 KB segment for code, data and the stack; the stack's top is its
// last paragraph. What DOS must keep is that, the 256-byte prefix and 16 bytes more; the rest
// goes back to DOS for the box buffer and the transfer buffers.
constexpr std::uint32_t stack_top = 0xFFF0;
constexpr std::uint16_t kept_paragraphs = (stack_top + 0x110) / 16;

} // namespace

// Loaded as an .EXE image at offset 0, the program needs no far jump to find itself; it only
// gives back the memory it does not occupy and runs main.
extern "C" void ProgramStart() {
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    pc::dos_resize(pc::dos_get_psp(), kept_paragraphs, &ax, &bx); // result not tested
    kzp::main();
}

namespace kzp {

void main() {
    init_program();
    choose_operation();
    leave_program();
}

void leave_program() {
    disp_reset();
    reset_diskerr();
    exit_to_dos();
}

void exit_to_dos() {
    pc::dos_exit(0);
}

} // namespace kzp
