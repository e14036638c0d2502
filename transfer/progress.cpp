/*
 * Shows the user how a copy is going and why it failed. The first show_progress call opens the box
 * with its fixed message, and later calls rewrite just the status line inside it, until
 * close_progress puts the screen back. The saved pointer of progress_box tells all of them whether
 * the box is open. transfer_error stands apart from that state: it looks up a code in copy_errors
 * and returns what alert gives back.
 */
#include "transfer/progress.h"

#include "ui/alert.h"
#include "ui/disp.h"
#include "ui/strings.h"

namespace kzp {

const char *const project_name = "Q37";
// Indexed by action. The null at 0 ends the status line's list before the name, so no text is
// drawn for that action.
const char *const action_words[3] = {nullptr, "Reading +", "Writing +"};

namespace {

// Each list of causes ends with a null pointer, which must stay last when lines are added.
constexpr const char *erased_causes[] = {
    "All of the files on your disk",
    "have been erased and can not",
    "be copied.  Call the Belkora",
    "HELP LINE!",
    nullptr,
};

constexpr const char *full_causes[] = {
    "There is not enough room on your",
    "disk to copy the entire game.",
    nullptr,
};

constexpr const char *too_large_causes[] = {
    "A file on your disk is larger",
    "than the room set aside for it",
    "in memory.  It may not be a",
    "Q37 file.",
    nullptr,
};

constexpr const char *read_causes[] = {
    "A file on your disk could not",
    "be read to its end.  The disk",
    "may have been damaged.",
    nullptr,
};

constexpr const char *path_causes[] = {
    "The name of the directory is",
    "too long for this program.",
    nullptr,
};

constexpr const char *denied_causes[] = {
    "A file on your disk is read-",
    "only, or the directory it is in",
    "does not let its files be",
    "changed.",
    nullptr,
};

constexpr const char *missing_causes[] = {
    "A directory that this program",
    "writes into is missing from",
    "your disk.",
    nullptr,
};

} // namespace

// The row is the code less first_copy_error, so rows must stay in code order: code 7 takes row 3,
// "File too large." The middle 0 in each row means that no Retry is offered.
const copy_error_row copy_errors[last_copy_error - first_copy_error + 1] = {
    {"No files to copy.", 0, erased_causes},  // 4
    {"Disk Full.", 0, full_causes},           // 5
    {"Disk Full.", 0, full_causes},           // 6
    {"File too large.", 0, too_large_causes}, // 7
    {"Read error.", 0, read_causes},          // 8
    {"Path too long.", 0, path_causes},       // 9
    {"Access denied.", 0, denied_causes},     // 10
    {"Path not found.", 0, missing_causes},   // 11
};

void show_progress(std::int16_t action, const char *name) {
    if (pc::is_null(progress_box.saved)) {
        std::int8_t width = 0;
        std::int8_t rows = 0;
        get_text_size(copy_message1, &width, &rows);
        const std::int8_t project = strlen(project_name);
        // A name shorter than 4 letters widens the box by the difference, here 1 for "Q37". A
        // message 30 wide thus gives width 31, a left edge at 40 - 15 = 25 and a box 35 wide.
        if (project < 4) width = static_cast<std::int8_t>(width + 4 - project);
        disp_box(&progress_box, static_cast<std::uint8_t>(40 - width / 2), 10,
                 static_cast<std::uint8_t>(width + 4), static_cast<std::uint8_t>(rows + 5));
        disp_text(copy_message1, static_cast<std::uint8_t>(progress_box.x + 2),
                  static_cast<std::uint8_t>(progress_box.y + 2));
    }
    // The action word and the name; for action 0 the list is empty. Kept here, not in static
    // data, since the name lies in the pass's own path buffer.
    const char *const status_line[3] = {action_words[action], name, nullptr};
    // The open box decides the place, not the current heading; width and height include
    // the shadow.
    const int x = progress_box.x;
    // Centres a field of 19 columns: with x 25 and a width of 37, x0 is 25 + 9 = 34. Reading
    // "TOP.DAT" then ends at xf = 34 + 8 + 7 = 49.
    const int x0 = x + (progress_box.width - 19) / 2;
    const int y0 = progress_box.y + progress_box.height - 4;
    // "Reading +" and "Writing +" show 8 wide.
    const int xf = action != action_none ? x0 + 8 + strlen(name) : x0;
    disp_text(status_line, static_cast<std::uint8_t>(x0), static_cast<std::uint8_t>(y0));
    // Wipes what a longer name left behind, such as the last two letters of "MNAME.DAT" under
    // "TOP.DAT". With the numbers above, 25 + 37 - 49 - 2 = 11 blanks fill columns 49 to 59 and
    // spare the box's last two.
    const int blanks = x + progress_box.width - xf - 2;
    // A negative count would turn into a huge one in the cast to 16 bits unsigned.
    if (blanks > 0)
        disp_fill(' ', static_cast<std::uint8_t>(xf), static_cast<std::uint8_t>(y0),
                  static_cast<std::uint16_t>(blanks));
}

void close_progress() {
    // With no box open there is nothing to restore, so a caller need not know whether one was
    // shown.
    if (pc::is_null(progress_box.saved)) return;
    restore_box(&progress_box);
    free_box(&progress_box);
}

std::uint8_t transfer_error(std::int16_t code) {
    // The code must lie between first_copy_error and last_copy_error, as it is used as an index
    // without a test.
    const copy_error_row &row = copy_errors[code - first_copy_error];
    const char *lines[3] = {"Copy error", row.message, nullptr};
    return alert(lines, "Quit copying files", row.causes != nullptr ? "Possible causes" : nullptr,
                 row.retry != 0 ? "Retry" : nullptr, row.causes);
}

} // namespace kzp
