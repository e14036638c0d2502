// The PNG file of a picture, private to platform/backends/: 4-bit indexes into a palette of 16
// colours. Written with libpng on POSIX (picture_png.cpp) and with zlib alone on Windows
// (picture_png_win32.cpp), where there is no libpng.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace pc {

struct png_colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// Writes path as a width x height PNG whose rows are packed, two 4-bit palette indexes a byte,
// the left pixel in the high half, row after row. False where it cannot be written whole.
bool write_palette_png(const std::string &path, int width, int height,
                       std::span<const std::uint8_t> rows,
                       const std::array<png_colour, 16> &palette);

} // namespace pc
