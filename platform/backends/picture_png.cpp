// The PNG file of a picture through libpng.
#include "platform/backends/picture_png.h"

#include <cstdio>
#include <png.h>

namespace pc {

// Writes the image through one libpng write struct: header, palette, then the rows from top to
// bottom. Success and failure meet at the same cleanup, so the struct and the file are released
// either way. A failure after the open leaves a partial file behind.
bool write_palette_png(const std::string &path, int width, int height,
                       std::span<const std::uint8_t> rows,
                       const std::array<png_colour, 16> &palette) {
    std::FILE *out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    std::array<png_color, 16> colours{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        colours[i] = png_color{palette[i].red, palette[i].green, palette[i].blue};
    // Two pixels share a byte, so a width of 640 gives 320 bytes a row; rows must hold height
    // times this.
    const std::size_t row_bytes = static_cast<std::size_t>(width / 2);
    bool ok = info != nullptr;
    // libpng reports its errors by a long jump back here.
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                     4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, rows.data() + static_cast<std::size_t>(y) * row_bytes);
        png_write_end(png, nullptr);
    } else {
        // Reached when the setup failed as well as after a jump out of the calls above.
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    const bool flushed = std::fflush(out) == 0;
    // fclose stands first because && stops at the first false: the file is closed whatever went
    // wrong before.
    return std::fclose(out) == 0 && flushed && ok;
}

} // namespace pc
