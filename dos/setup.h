// SETUP: the texts of the disk-error dialog, one row per DOS critical-error code.
#pragma once

#include "ui/text.h"

#include <cstdint>

namespace kzp {

struct disk_error_row {
    const char *message;
    std::uint8_t retry;   // 1: offer Retry
    std::uint8_t recover; // 0 nothing more; 1 waiting notice and silence; 2 silence
    line_list causes;     // shown on F1, or none
};

constexpr int disk_error_codes = 13;
extern const disk_error_row disk_errors[disk_error_codes];
// "General failure ##": its two '#' cells take the code of each error.
extern char (&general_failure)[19];
// The row for codes above 12, which DOS 3 and later may pass: the code written in full.
extern char (&general_failure_wide)[20];
extern const disk_error_row wide_error;

} // namespace kzp
