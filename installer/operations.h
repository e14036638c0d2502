// The five operations and the choice among them. Each returns when it has finished, was
// cancelled or failed; main then leaves.
#pragma once

namespace kzp {

void floppy_install();
void hard_install_from_floppy();
void hard_install_from_hard();
void floppy_switch();
void hard_switch();

} // namespace kzp
