// The update files that a hard install writes over: the old ones are kept under names of their
// own beside them until the install ends, so that a failure puts them back byte for byte.
#pragma once

#include "installer/files.h"

#include <cstdint>

namespace kzp {

// "KZP.~EX" for KZP.EXE: a tilde and the first two letters of the extension, one name for each
// update file.
void kept_update_name(const char *name, char (&kept)[13]);

// Why an update file could not step aside.
enum class not_kept : std::uint8_t {
    given_up,  // a disk error the user gave up on
    read_only, // DOS refused it: a read-only file
    dos_error, // another DOS error, in dos_error
};

// Each update file that stands in directory steps aside under its kept name; kept marks those
// that did. False when one could not (a disk error given up on, say): those kept are back then,
// and failed is the one that could not, why the reason.
bool keep_old_updates(const char *directory, bool (&kept)[update_files], int *failed = nullptr,
                      not_kept *why = nullptr);
// After a failure once they were kept: whatever the install wrote under the update files'
// names goes (every file by those names is the install's now), and the kept ones take their
// names back.
void put_back_old_updates(const char *directory, const bool (&kept)[update_files]);
// Once the install has gone through: the kept ones are deleted.
void drop_old_updates(const char *directory, const bool (&kept)[update_files]);

} // namespace kzp
