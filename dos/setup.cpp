#include "dos/setup.h"

namespace kzp {

namespace {

constexpr const char *write_protect_causes[] = {
    "Usually this error occurs because",
    "the disk drive door was left open,",
    "there was no disk in the drive, or",
    "there was a write protection tab.",
    nullptr,
};

constexpr const char *not_ready_causes[] = {
    "Usually this error occurs because",
    "the disk drive door was left open",
    "or there was no disk in the drive.",
    nullptr,
};

constexpr const char *media_causes[] = {
    "The disk in the drive is not",
    "formatted correctly or has",
    "been damaged.",
    nullptr,
};

} // namespace

const disk_error_row disk_errors[disk_error_codes] = {
    {"Disk is write protected", 0, 1, write_protect_causes}, // 0 write protection
    {"Invalid drive specified", 0, 0, nullptr},              // 1 unknown unit
    {"Drive not ready", 1, 2, not_ready_causes},             // 2 drive not ready
    {general_failure, 0, 0, nullptr},                        // 3 unknown command
    {general_failure, 0, 0, nullptr},                        // 4 data error (CRC)
    {general_failure, 0, 0, nullptr},                        // 5 bad request length
    {general_failure, 0, 0, nullptr},                        // 6 seek error
    {"Drive not ready", 0, 0, media_causes},                 // 7 unknown media type
    {general_failure, 0, 0, nullptr},                        // 8 sector not found
    {general_failure, 0, 0, nullptr},                        // 9 printer out of paper
    {"Write error", 1, 0, nullptr},                          // 10 write fault
    {"Read error", 1, 0, nullptr},                           // 11 read fault
    {general_failure, 0, 0, nullptr},                        // 12 general failure
};

const disk_error_row wide_error = {general_failure_wide, 0, 0, nullptr};

} // namespace kzp
