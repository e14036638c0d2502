// The set in use is told by the bytes of MNAME.DAT as read into a transfer buffer: any
// content, of any length, is compared within those bytes only.
#include "dos/util.h"
#include "platform/dos/memory.h"
#include "platform/machine/machine.h"
#include "ui/strings.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

pc::far_ptr block = pc::null_far;

void start() {
    pc::machine_config config;
    config.headless = true;
    std::string message;
    if (!pc::start_machine(config, message)) __builtin_trap();
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    pc::dos_resize(pc::dos_get_psp(), pc::loaded_program_paras, &ax, &bx);
    block = kzp::halloc(4096);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (pc::is_null(block)) start();
    if (size > 2048) return 0;
    std::uint8_t *bytes = pc::memory_at(block);
    // Whatever lies behind the file in the buffer must never count.
    std::memset(bytes, 'X', 4096);
    std::memcpy(bytes, data, size);
    const std::int16_t same =
        kzp::strcmplh_within("TRAINING", block, static_cast<std::int32_t>(size));
    // The answer follows from the file's bytes alone: up to the first NUL (or the end),
    // the eight letters in any case.
    std::size_t n = 0;
    while (n < size && data[n] != 0) ++n;
    bool expected = n == 8;
    for (std::size_t i = 0; expected && i < 8; ++i)
        expected = kzp::toupper(data[i]) == "TRAINING"[i];
    if ((same != 0) != expected) __builtin_trap();
    return 0;
}
