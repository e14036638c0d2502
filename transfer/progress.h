// The transfer progress box and the transfer error alert.
#pragma once

#include "ui/boxes.h"
#include "ui/text.h"

#include <cstdint>

namespace kzp {

// The heading: "Copying +", the copy type, "memory" or "disk", and the end of the list.
extern const char *(&copy_message1)[4];
extern box_record &progress_box;
extern const char *const project_name;
extern const char *const action_words[3];

struct copy_error_row {
    const char *message;
    std::uint8_t retry;
    line_list causes;
};

// Failure codes of the passes.
constexpr std::int16_t copy_no_files = 4;      // a source file cannot be opened
constexpr std::int16_t copy_cannot_create = 5; // a destination file cannot be created
constexpr std::int16_t copy_disk_full = 6;     // a write came up short
constexpr std::int16_t copy_too_large = 7;     // a file is longer than the room left for it
constexpr std::int16_t copy_read_failed = 8;   // a read ended early on a DOS error
constexpr std::int16_t copy_path_too_long = 9; // a directory and name that do not fit
// A destination file refused for a cause other than a full disk or a full root directory.
constexpr std::int16_t copy_access_denied = 10;  // a read-only file or directory
constexpr std::int16_t copy_path_not_found = 11; // a missing directory

constexpr std::int16_t first_copy_error = copy_no_files;
constexpr std::int16_t last_copy_error = copy_path_not_found;
extern const copy_error_row copy_errors[last_copy_error - first_copy_error + 1];

enum : std::int16_t { action_none = 0, action_reading = 1, action_writing = 2 };

// Opens the box if it is not open, then shows the action and the name on its status line.
void show_progress(std::int16_t action, const char *name);
// Takes the box down if a failed pass left it on the screen, so that the next pass opens it
// again with its own heading.
void close_progress();
std::uint8_t transfer_error(std::int16_t code);

} // namespace kzp
