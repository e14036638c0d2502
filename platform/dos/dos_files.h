// The file services' own state as the machine's start and end see it, private to platform/.
#pragma once

namespace pc {

// Files still open are discarded (never committed half-written).
void discard_open_files();

} // namespace pc
