#pragma once

#include <cstdint>

namespace kzp {

constexpr int full_path_size = 80;

// directory, one '\', name into path (80 bytes): a trailing '\' of the directory is not
// doubled. Returns a pointer to the name part, or nullptr when the whole does not fit.
const char *join_path(char *path, const char *directory, const char *name);

} // namespace kzp
