// Small host text files read whole with read() and split into lines, without the C++ streams:
// those bring up the locales, most of what a short run would otherwise load. Private to
// platform/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// The bytes of the file at path, up to limit + 1 of them (so that a caller can tell a file
// larger than limit); false when it cannot be opened or read, or is no plain file (a FIFO, a
// device: never waited on).
bool read_text_file(const std::string &path, std::string &text, std::size_t limit = SIZE_MAX - 1);

// The lines of text, each without its '\n'; a last line without one is one too.
std::vector<std::string_view> text_lines(std::string_view text);

} // namespace pc
