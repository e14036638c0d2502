// Set-up of the drive table, private to platform/.
#pragma once

#include "platform/machine/machine.h"

namespace pc {

bool start_drives(const machine_config &config, std::string &message);
void set_current_drive(int drive);

} // namespace pc
