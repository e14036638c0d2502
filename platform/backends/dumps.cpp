// The --screens dumps: one at each wait of a headless run and one as the program leaves,
// each the whole screen as the screen model sends it to a sink of its own. With --pictures
// each dump is also a PNG, numbered as the dumps.
#include "platform/backends/dumps.h"
#include "platform/backends/pictures.h"
#include "platform/backends/screen_model.h"
#include "platform/base/warn.h"
#include "platform/bios/cp437.h"
#include "platform/seam/files.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace pc {

namespace {

struct dumps_state {
    std::FILE *screens = nullptr; // the dumps file, or none
    bool attributes = false;      // dumps carry attributes
    int dumps = 0;                // dumps written so far
    bool pictures_failed = false; // a picture could not be written: the rest are not tried
};

dumps_state dumps;

} // namespace

bool start_dumps(const dump_options &options, std::string &message) {
    dumps.attributes = options.attributes;
    dumps.dumps = 0;
    dumps.pictures_failed = false;
    end_dumps();
    if (!start_pictures(options.pictures_dir, options.font_file, message)) return false;
    if (!options.screens_file.empty()) {
        dumps.screens = open_stream(options.screens_file, "ab");
        if (dumps.screens == nullptr) {
            message = "--screens: cannot write " + options.screens_file;
            return false;
        }
    }
    return true;
}

void end_dumps() {
    if (dumps.screens != nullptr) std::fclose(dumps.screens);
    dumps.screens = nullptr;
}

namespace {

// One dump: the screen's cells as the model sends them, written out at the flush under the
// header's words.
struct dump_sink final : screen_sink {
    std::string what;                                                // the header's words
    std::array<std::uint16_t, screen_columns * screen_rows> cells{}; // the screen as sent

    void put_cells(int col, int row, std::span<const std::uint16_t> run) override {
        std::copy(run.begin(), run.end(),
                  cells.begin() + static_cast<std::ptrdiff_t>(row * screen_columns + col));
    }
    // A dump shows the screen alone: no status line, no cursor.
    void put_status(std::span<const std::uint16_t>) override {}
    void put_cursor(int, int, std::uint16_t) override {}
    void flush() override;
};

bool picture_due() {
    return pictures_on() && !dumps.pictures_failed;
}

void dump_sink::flush() {
    const bool picture = picture_due();
    const int number = ++dumps.dumps;
    std::string message;
    if (picture && !write_picture(number, cells, message)) {
        // The run goes on: the installer's work matters more than its pictures.
        warn(message);
        dumps.pictures_failed = true;
    }
    if (dumps.screens == nullptr) return;
    std::string out = "=== screen " + std::to_string(number) + ": " + what + " ===\n";
    for (int row = 0; row < screen_rows; ++row) {
        for (int col = 0; col < screen_columns; ++col)
            append_utf8(out, cp437_glyph(static_cast<std::uint8_t>(
                                 cells[static_cast<std::size_t>(row * screen_columns + col)])));
        out += '\n';
    }
    if (dumps.attributes) {
        static constexpr char hex[] = "0123456789ABCDEF";
        for (int row = 0; row < screen_rows; ++row) {
            for (int col = 0; col < screen_columns; ++col) {
                const unsigned attr =
                    cells[static_cast<std::size_t>(row * screen_columns + col)] >> 8;
                out += hex[attr >> 4];
                out += hex[attr & 15];
            }
            out += '\n';
        }
    }
    std::fwrite(out.data(), 1, out.size(), dumps.screens);
    std::fflush(dumps.screens);
}

// One dump under its header's words: of the screen as it is, or as the program left it.
void write_dump(bool leaving, const std::string &what) {
    if (dumps.screens == nullptr && !picture_due()) return;
    dump_sink sink;
    sink.what = what;
    draw_screen(sink, leaving);
}

} // namespace

void dump_screen(bool leaving) {
    write_dump(leaving, leaving ? "leaving" : "waiting for a key");
}

void dump_screen_at_access(std::uint32_t access) {
    write_dump(false, "at disk access " + std::to_string(access));
}

} // namespace pc
