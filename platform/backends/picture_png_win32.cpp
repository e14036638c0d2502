// The PNG file of a picture with zlib alone, for Windows, where there is no libpng: the
// signature, then the chunks IHDR (the size, 4 bits an index, a palette), PLTE (the colours),
// IDAT (the rows, each after a filter byte of 0, none, deflated at once) and IEND, each chunk
// its length, its type, its data and the CRC of type and data. The file goes through the seam.
#include "platform/backends/picture_png.h"
#include "platform/seam/files.h"

#include <vector>
#include <zlib.h>

namespace pc {

namespace {

void put_u32(std::vector<std::uint8_t> &out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void put_chunk(std::vector<std::uint8_t> &out, const char (&type)[5],
               const std::vector<std::uint8_t> &data) {
    put_u32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t from = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + from, static_cast<uInt>(out.size() - from));
    put_u32(out, static_cast<std::uint32_t>(crc));
}

bool write_whole(const std::string &path, const std::vector<std::uint8_t> &bytes) {
    host_handle h = no_handle;
    const open_flags flags{.access = file_access::write, .create = true};
    if (open_at(current_dir, path, flags, h)) return false;
    bool ok = !truncate_file(h, 0);
    for (std::size_t at = 0; ok && at < bytes.size();) {
        std::size_t n = 0;
        const host_error e = write_some(h, bytes.data() + at, bytes.size() - at, n);
        if (e == host_errc::interrupted) continue;
        ok = !e && n > 0;
        at += n;
    }
    return !close_handle(h) && ok;
}

} // namespace

bool write_palette_png(const std::string &path, int width, int height,
                       std::span<const std::uint8_t> rows,
                       const std::array<png_colour, 16> &palette) {
    const std::size_t row_bytes = static_cast<std::size_t>(width + 1) / 2;
    std::vector<std::uint8_t> raw;
    raw.reserve((row_bytes + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const auto row = rows.subspan(static_cast<std::size_t>(y) * row_bytes, row_bytes);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packed_size);
    if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return false;
    packed.resize(packed_size);

    std::vector<std::uint8_t> header;
    put_u32(header, static_cast<std::uint32_t>(width));
    put_u32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(),
                  {4, 3, 0, 0, 0}); // 4 bits, palette, deflate, filter 0, no interlace
    std::vector<std::uint8_t> colours;
    for (const png_colour &c : palette) colours.insert(colours.end(), {c.red, c.green, c.blue});

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    put_chunk(file, "IHDR", header);
    put_chunk(file, "PLTE", colours);
    put_chunk(file, "IDAT", packed);
    put_chunk(file, "IEND", {});
    return write_whole(path, file);
}

} // namespace pc
