// The PNG writer of the dumps. A VGA text screen is 720x400: each cell is 9 pixels wide, the
// font's 8 and a ninth that is background, except for the line-drawing characters C0h to DFh,
// whose eighth column is repeated so that their lines join. With blinking off, bit 7 of an
// attribute makes the background bright, which is how a picture shows it.
#include "platform/backends/pictures.h"
#include "platform/backends/picture_png.h"
#include "platform/bios/video.h"
#include "platform/seam/files.h"

#include <algorithm>
#include <cstdio>
#include <vector>
#include <zlib.h>

namespace pc {

namespace {

constexpr int picture_width = screen_columns * cell_width;
constexpr int picture_height = screen_rows * cell_height;

// The VGA's 16 colours as its default palette sets them, in PC colour order.
constexpr std::array<png_colour, 16> vga_palette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

struct pictures_state {
    std::string dir;    // where the pictures go; empty: none are made
    font_glyphs glyphs; // the console font, read once at start
    int before = 0;     // the highest NNN.png the folder held at start: this run's follow it
};

// The highest number of a picture NNN.png (three digits or more, a file) in the folder, or 0.
int highest_picture(const std::string &dir) {
    host_handle h = no_handle;
    if (open_at(current_dir, dir, {.access = file_access::read, .directory = true}, h)) return 0;
    std::vector<std::string> names;
    list_dir(h, false, names);
    int highest = 0;
    for (const std::string &name : names) {
        const std::size_t digits = name.size() - 4;
        if (name.size() < 7 || name.compare(digits, 4, ".png") != 0 || digits > 9) continue;
        int n = 0;
        bool all_digits = true;
        for (std::size_t i = 0; i < digits; ++i) {
            all_digits = all_digits && name[i] >= '0' && name[i] <= '9';
            n = n * 10 + (name[i] - '0');
        }
        host_info info;
        if (all_digits && n > highest && !info_at(h, name, links::no_follow, info) &&
            info.kind == file_kind::file)
            highest = n;
    }
    close_handle(h);
    return highest;
}

pictures_state pictures;

// PSF1: two magic bytes, a mode byte (bit 0: 512 glyphs) and the glyph height.
constexpr std::uint8_t psf1_magic0 = 0x36;
constexpr std::uint8_t psf1_magic1 = 0x04;

bool write_png(const std::string &path, std::span<const std::uint16_t> cells) {
    // Two 4-bit palette indexes a byte.
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(picture_width / 2 * picture_height));
    std::size_t at = 0;
    for (int y = 0; y < picture_height; ++y)
        for (int x = 0; x < picture_width; x += 2)
            rows[at++] =
                static_cast<std::uint8_t>(picture_pixel(cells, pictures.glyphs, x, y) << 4 |
                                          picture_pixel(cells, pictures.glyphs, x + 1, y));
    return write_palette_png(path, picture_width, picture_height, rows, vga_palette);
}

} // namespace

namespace {

// The next piece of the file open at h into piece: how many bytes came, 0 at its end or where
// the host refuses.
std::size_t next_piece(host_handle h, std::span<std::uint8_t> piece) {
    for (;;) {
        std::size_t n = 0;
        const host_error e = read_some(h, piece.data(), piece.size(), n);
        if (e == host_errc::interrupted) continue;
        return e ? 0 : n;
    }
}

// The first bytes of the file open at h, into out: inflated where it is gzipped (as the
// console's fonts are), as they are where it is not, as zlib's own reader takes a file. How
// many came: fewer than out holds where the file ends first or its gzip stream is damaged.
std::size_t font_bytes(host_handle h, std::span<std::uint8_t> out) {
    std::array<std::uint8_t, 8192> piece{};
    std::size_t n = next_piece(h, piece);
    const bool gzipped = n >= 2 && piece[0] == 0x1F && piece[1] == 0x8B;
    if (!gzipped) {
        std::size_t done = 0;
        while (n > 0 && done < out.size()) {
            const std::size_t take = std::min(n, out.size() - done);
            std::copy_n(piece.begin(), take, out.begin() + static_cast<std::ptrdiff_t>(done));
            done += take;
            if (done < out.size()) n = next_piece(h, piece);
        }
        return done;
    }
    z_stream z{};
    if (inflateInit2(&z, MAX_WBITS + 16) != Z_OK) return 0; // a gzip header, not zlib's own
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    z.next_in = piece.data();
    z.avail_in = static_cast<uInt>(n);
    while (z.avail_out > 0) {
        if (z.avail_in == 0) {
            n = next_piece(h, piece);
            if (n == 0) break;
            z.next_in = piece.data();
            z.avail_in = static_cast<uInt>(n);
        }
        // Z_STREAM_END: the whole file is out; any other: a damaged stream.
        if (inflate(&z, Z_NO_FLUSH) != Z_OK) break;
    }
    const std::size_t done = out.size() - z.avail_out;
    inflateEnd(&z);
    return done;
}

} // namespace

bool read_psf_font(const std::string &path, font_glyphs &glyphs, std::string &reason) {
    reason = "cannot be read";
    // Opened without waiting, and read only if it is a plain file: a FIFO or a device given
    // as the font is never waited on.
    host_handle h = no_handle;
    host_info info;
    if (open_plain_file(current_dir, path, links::follow, h, info)) return false;
    // The header (two magic bytes, a mode byte, the glyph height), then the glyphs.
    std::array<std::uint8_t, 4 + sizeof glyphs> bytes{};
    const std::size_t read = font_bytes(h, bytes);
    close_handle(h);
    const bool read_header = read >= 4;
    const bool psf1 = read_header && bytes[0] == psf1_magic0 && bytes[1] == psf1_magic1;
    const bool read_glyphs = psf1 && bytes[3] == cell_height && read == bytes.size();
    if (read_glyphs) std::copy(bytes.begin() + 4, bytes.end(), glyphs.begin());
    reason = read_header ? "is not a PSF1 8x16 font" : "cannot be read";
    return read_glyphs;
}

std::uint8_t picture_pixel(std::span<const std::uint16_t> cells, const font_glyphs &glyphs, int x,
                           int y) {
    const std::uint16_t cell =
        cells[static_cast<std::size_t>(y / cell_height * screen_columns + x / cell_width)];
    const std::uint8_t ch = cell & 0xFF;
    const std::uint8_t attr = cell >> 8;
    const std::uint8_t bits = glyphs[static_cast<std::size_t>(ch * cell_height + y % cell_height)];
    int column = x % cell_width;
    const bool line_drawing = ch >= 0xC0 && ch <= 0xDF;
    if (column == 8 && line_drawing) column = 7;
    const bool lit = column < 8 && ((bits >> (7 - column)) & 1) != 0;
    return lit ? attr & 0x0F : attr >> 4;
}

bool start_pictures(const std::string &dir, const std::string &font, std::string &message) {
    pictures.dir.clear();
    if (dir.empty()) return true;
    host_info info;
    if (info_at(current_dir, dir, links::follow, info) || info.kind != file_kind::dir) {
        message = "--pictures: no such directory: " + dir;
        return false;
    }
    std::string reason;
    if (!read_psf_font(font, pictures.glyphs, reason)) {
        message = "--pictures: the console font " + font + " " + reason;
        return false;
    }
    pictures.dir = dir;
    // As --screens appends, the pictures of this run follow those already there.
    pictures.before = highest_picture(dir);
    return true;
}

bool pictures_on() {
    return !pictures.dir.empty();
}

bool write_picture(int number, std::span<const std::uint16_t> cells, std::string &message) {
    char name[16];
    std::snprintf(name, sizeof name, "/%03d.png", pictures.before + number);
    const std::string path = pictures.dir + name;
    if (write_png(path, cells)) return true;
    message = "--pictures: cannot write " + path;
    return false;
}

} // namespace pc
