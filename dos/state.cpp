// Every variable of the DOS layer in one struct, so that its values at load are written once,
// in at_load, and a reset copies them back whole. The names the rest of the program uses refer
// into the struct.
#include "dos/state.h"

#include "dos/dskerr.h"
#include "dos/handlerr.h"
#include "dos/setup.h"
#include "dos/stdio.h"

namespace kzp {

namespace {

struct dos_state {
    std::uint16_t dos_error;         // open, create, mkdir and delfile (stdio.cpp)
    std::uint16_t huge_error;        // hread and hwrite (stdio.cpp)
    pc::int24_handler old_diskerr;   // init_diskerr
    std::int16_t critical_error;     // handle_error, after each dialog
    std::uint8_t critical_flag;      // set by handle_error, cleared by init_error_handle
    const char *critical_label;      // init_error_handle, as each operation opens
    const char *disk_error_lines[3]; // handle_error: the row's message into entry 1
    char general_failure[19];        // handle_error: each error's code into the '#' cells
    char general_failure_wide[20];   // the same, for codes above 12
};

constexpr dos_state at_load = {
    .dos_error = 0,
    .huge_error = 0,
    .old_diskerr = nullptr,
    .critical_error = 0,
    .critical_flag = 0,
    .critical_label = nullptr,
    .disk_error_lines = {"Disk Error", nullptr, nullptr},
    .general_failure = "General failure ##",
    .general_failure_wide = "General failure ###",
};

dos_state state = at_load;

} // namespace

std::uint16_t &dos_error = state.dos_error;
std::uint16_t &huge_error = state.huge_error;
pc::int24_handler &old_diskerr = state.old_diskerr;
std::int16_t &critical_error = state.critical_error;
std::uint8_t &critical_flag = state.critical_flag;
const char *&critical_label = state.critical_label;
const char *(&disk_error_lines)[3] = state.disk_error_lines;
char (&general_failure)[19] = state.general_failure;
char (&general_failure_wide)[20] = state.general_failure_wide;

void reset_dos_state() {
    state = at_load;
}

} // namespace kzp
