// A picture the programs write with --pictures, read back as RGB pixels with libpng, so that
// a test looks at what it shows rather than at how its file packs it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

using rgb = std::array<std::uint8_t, 3>;

struct picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels; // RGB, row after row
    rgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
};

// The picture at path; a test fails, and the picture is empty, where it is no PNG.
picture read_png(const std::string &path);

} // namespace test
