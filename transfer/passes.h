// The read and write passes: a run of files from a directory into a transfer buffer, and
// from the file entries into a directory. Both return 1 when every file was moved, 0 when
// the pass was abandoned (its alert or the disk-error dialog has told the user why).
#pragma once

#include "transfer/buffers.h"
#include "transfer/path_join.h"

#include <cstdint>
#include <span>

namespace kzp {

std::int16_t read_files(transfer_buffer *buffer, const char *directory, pc::far_ptr list,
                        std::int16_t count);
std::int16_t write_files(const char *directory, pc::far_ptr list, std::int16_t count);

// The files the last write pass wrote whole, from the first of its run on: on a failure,
// those before the one that failed, which is gone or was never replaced, or all it wrote when
// a disk error given up on after a mark was whole ended the pass.
extern std::int16_t &files_written;
// After a failed write pass: true when the file that failed lost what it held before (it was
// cut by its create, or its old copy had given way), so that an undo must put it back; false
// when it was never touched.
extern bool &failed_replaced;

// Names that later runs read or test to decide what to do: written whole under a temporary name
// first, so that the old one stays under its own name until then. Set once by the driver.
extern std::span<const char *const> &marks;
bool is_mark(const char *name);
// Names whose old bytes are kept nowhere else while the run goes on (an update file already on
// a disk): written under their own name while the old one waits under the temporary name, and
// the old one goes once the new one is whole. Set once by the driver.
extern std::span<const char *const> &kept_aside;
// Every other file is written in place, as DOS's create writes it: the create cuts the old one
// and gives its room back at once. The driver writes so only where the old bytes stay whole
// elsewhere until the run ends (in memory, or in a set directory), so that an undo can put them
// back. Either way a failed write of a mark or of a file kept aside leaves the old file whole.
bool written_in_place(const char *name);
// The name a mark is written under before it takes its own, or another file's old copy waits
// under, in the same directory: its base name with the extension $$$ ("TOP.$$$" for TOP.DAT),
// one of its own for each mark, so that a run that finds one where its mark is missing knows
// which it is.
void mark_temp_name(const char *name, char (&temp)[13]);
// The temporary name beside the file of path, as a whole path, into temp; false when it does
// not fit.
bool temp_path_beside(const char *path, char (&temp)[full_path_size]);

} // namespace kzp
