// Which set is where, as the operations need to know it beyond the common step kinds: the set
// in use, the set an install saves, and the top scores a switch keeps without ever putting
// another set's over them.
#pragma once

#include "platform/far_ptr.h"
#include "ui/text.h"

#include <cstdint>

namespace kzp {

// True when the MNAME.DAT read as entry 2 of a list names set 1 ("TRAINING" in any case).
// Only the bytes the file holds count: a name with no NUL after it is taken as it stands.
bool set1_in_use(pc::far_ptr list);

// An install saves what the game holds as set 1, so the game must hold set 1: MNAME.DAT of
// entry 2 of file_list1, as read, names it. Otherwise the mark of an earlier install is gone
// and the saved set would be overwritten with the new one: the alert says so and the install
// ends with nothing written.
bool game_holds_set1();

// The set in use is about to be written over where the game has it, so its own directory
// must hold it whole (TOP.DAT apart, which comes next): otherwise the alert says so and the
// switch ends with nothing changed. Then the game's TOP.DAT (entry 1 of file_list2) goes into
// that directory, with the copy type given, unless it is byte for byte the TOP.DAT of the
// other set just read (entry 1 of file_list1): an earlier switch stopped between writing the
// other set's TOP.DAT and its MNAME.DAT, and those scores are not the set in use's. False
// ends the switch, with its alert: saved_set_incomplete, or stopped when the write failed.
bool keep_top_scores(const char *directory, std::int16_t copy_type, line_list stopped);

} // namespace kzp
