// Pictures of the screen: each dump can also be written as a PNG of the VGA text screen,
// 720x400, each cell 9x16 pixels drawn with the console's CP437 8x16 font.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace pc {

constexpr int cell_width = 9;
constexpr int cell_height = 16;

// The 256 glyphs of an 8x16 font, 16 rows each, the leftmost pixel in the top bit.
using font_glyphs = std::array<std::uint8_t, 256 * cell_height>;

// Reads a PSF1 font (gzipped or not) of 256 glyphs 8x16. False with the reason
// ("cannot be read", "is not a PSF1 8x16 font").
bool read_psf_font(const std::string &path, font_glyphs &glyphs, std::string &reason);

// The palette index (0-15) of pixel (x, y) of a screen of 80x25 cells as the BIOS keeps them
// (attribute high, character low).
std::uint8_t picture_pixel(std::span<const std::uint16_t> cells, const font_glyphs &glyphs, int x,
                           int y);

// Makes --pictures ready: the folder must exist, the font must load. False with a message
// naming the option. An empty folder turns pictures off.
bool start_pictures(const std::string &dir, const std::string &font, std::string &message);
bool pictures_on();
// Writes picture number (from 1) of the cells as DIR/NNN.png. False with a message.
bool write_picture(int number, std::span<const std::uint16_t> cells, std::string &message);

} // namespace pc
