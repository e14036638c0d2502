// The step kinds every operation is built from, so that each operation reads as its list of
// steps. A step that returns false ends the operation: the user pressed Escape, or a pass
// failed and has already said why. An operation ends on an alert that says how it ended and
// what its disks then hold (finish, stop), never on the progress box of a failed pass.
#pragma once

#include "transfer/buffers.h"
#include "ui/text.h"

#include <cstdint>

namespace kzp {

void open_with(const char *abort_label);
bool confirm(line_list message, const char *esc_label, const char *enter_label);
// Waits for a disk: returns at once when the marker file is there, else asks until it is or
// the user presses Escape (possible only with an Escape label).
bool prompt(const char *marker, line_list message, const char *esc_label, const char *enter_label);
// Entries a to b of a list (from 1); copy type no_copy_type keeps the heading's last one.
bool read(pc::far_ptr list, int a, int b, const char *directory, transfer_buffer *buffer,
          std::int16_t copy_type);
bool write(pc::far_ptr list, int a, int b, const char *directory, std::int16_t copy_type);
void make_directory(const char *path);
// The operation's last alert: what it wrote is made to stay, the progress box a failed pass
// left comes down, and message says how the operation ended.
void finish(line_list message);
// The operation's undo could not finish (a disk refused it room or a write), so the PC rolls
// the whole run back instead of committing it (roll_back_run), and the last alert says so under
// head: rolled_back, every disk as before the run, or, where the PC could not make it all,
// not_rolled_back_tail, the journal it keeps and how the next run settles it.
void end_rolled_back(const char *head, line_list rolled_back);
// A step failed before the operation changed anything it would have to put back, and the
// operation ends there: finish with message (what the disks hold), or with given_up_before
// when what stopped the step was a disk error given up on before the operation opened.
void stop(line_list message);

} // namespace kzp
