/*
 * Reads a PNG in libpng's two simplified steps, header first and pixels second, reporting failure
 * to the running test.
 */
#include "tests/support/picture_file.h"

#include <gtest/gtest.h>
#include <png.h>

namespace test {

picture read_png(const std::string &path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    picture p;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        ADD_FAILURE() << "not a PNG: " << path;
        return p;
    }
    image.format = PNG_FORMAT_RGB;
    p.width = image.width;
    p.height = image.height;
    // The size depends on the format set above: 3 bytes a pixel, so 2 by 2 pixels take 12.
    p.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, p.pixels.data(), 0, nullptr) == 0)
        ADD_FAILURE() << "cannot decode " << path << ": " << image.message;
    return p;
}

} // namespace test
