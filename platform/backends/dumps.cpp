// The --screens dumps: one at each wait of a headless run and one as the program leaves.
#include "platform/backends/dumps.h"
#include "platform/bios/cp437.h"
#include "platform/bios/video.h"

#include <cstdio>

namespace pc {

namespace {

struct dumps_state {
    std::FILE *screens = nullptr; // the dumps file, or none
    bool attributes = false;      // dumps carry attributes
    int dumps = 0;                // dumps written so far
};

dumps_state dumps;

} // namespace

bool start_dumps(const machine_config &config, std::string &message) {
    dumps.attributes = config.attributes;
    dumps.dumps = 0;
    end_dumps();
    if (!config.screens_file.empty()) {
        dumps.screens = std::fopen(config.screens_file.c_str(), "a");
        if (dumps.screens == nullptr) {
            message = "--screens: cannot write " + config.screens_file;
            return false;
        }
    }
    return true;
}

void end_dumps() {
    if (dumps.screens != nullptr) std::fclose(dumps.screens);
    dumps.screens = nullptr;
}

void dump_screen(bool leaving) {
    if (dumps.screens == nullptr) return;
    std::string out = "=== screen " + std::to_string(++dumps.dumps) +
                      (leaving ? ": leaving ===\n" : ": waiting for a key ===\n");
    auto cell = [leaving](int col, int row) {
        return leaving ? final_screen_cell(col, row) : screen_cell(col, row);
    };
    for (int row = 0; row < screen_rows; ++row) {
        for (int col = 0; col < screen_columns; ++col)
            append_utf8(out, cp437_glyph(static_cast<std::uint8_t>(cell(col, row) & 0xFF)));
        out += '\n';
    }
    if (dumps.attributes) {
        static constexpr char hex[] = "0123456789ABCDEF";
        for (int row = 0; row < screen_rows; ++row) {
            for (int col = 0; col < screen_columns; ++col) {
                const unsigned attr = cell(col, row) >> 8;
                out += hex[attr >> 4];
                out += hex[attr & 15];
            }
            out += '\n';
        }
    }
    std::fwrite(out.data(), 1, out.size(), dumps.screens);
    std::fflush(dumps.screens);
}

} // namespace pc
