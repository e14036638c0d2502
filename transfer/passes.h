// The read and write passes: a run of files from a directory into a transfer buffer, and
// from the file entries into a directory. Both return 1 when every file was moved, 0 when
// the pass was abandoned (its alert or the disk-error dialog has told the user why).
#pragma once

#include "transfer/buffers.h"

#include <cstdint>

namespace kzp {

std::int16_t read_files(transfer_buffer *buffer, const char *directory, pc::far_ptr list,
                        std::int16_t count);
std::int16_t write_files(const char *directory, pc::far_ptr list, std::int16_t count);

// The files the last write pass wrote whole, from the first of its run on: on a failure,
// those before the one that failed, which is gone or was never replaced.
extern std::int16_t &files_written;

} // namespace kzp
