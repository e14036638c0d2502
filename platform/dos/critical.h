// Set-up of the critical-error path, private to platform/.
#pragma once

#include "platform/machine/machine.h"

namespace pc {

bool start_critical(const machine_config &config, std::string &message);
void end_critical();

} // namespace pc
