// STARTUP: the entry point, main and the one way out.
#pragma once

namespace kzp {

[[noreturn]] void main();
[[noreturn]] void leave_program(); // resets the screen, unhooks interrupt 24h, exits with 0
[[noreturn]] void exit_to_dos();

} // namespace kzp
