// The screen model as a display meets it, through a sink that notes what it is sent: the
// first draw sends every row whole and the status line in the display's width, a later one
// only the changed range of a row, a draw with nothing changed sends nothing, and a display
// too small for the screen gets nothing until it grows.
#include "platform/backends/screen_model.h"
#include "platform/pc.h"
#include "tests/support/files.h"
#include "tests/support/test_pc.h"

#include <gtest/gtest.h>

namespace {

struct noted_run {
    int col = 0;
    int row = 0;
    int count = 0;
    bool operator==(const noted_run &) const = default;
};

// What one draw sent.
struct noting_sink final : pc::screen_sink {
    std::vector<noted_run> runs;            // the runs of cells, in order
    std::string status;                     // the status line's characters, if it was sent
    std::vector<std::uint8_t> status_attrs; // and their attributes
    int flushes = 0;                        // how often the draw went out

    void put_cells(int col, int row, std::span<const std::uint16_t> cells) override {
        runs.push_back({col, row, static_cast<int>(cells.size())});
    }
    void put_status(std::span<const std::uint16_t> cells) override {
        for (std::uint16_t cell : cells) {
            status += static_cast<char>(cell & 0xFF);
            status_attrs.push_back(static_cast<std::uint8_t>(cell >> 8));
        }
    }
    void put_cursor(int, int, std::uint16_t) override {}
    void flush() override { ++flushes; }
};

noting_sink draw(pc::screen_model &model) {
    noting_sink sink;
    pc::draw_changes(model, sink, true);
    return sink;
}

TEST(ScreenModel, ADrawSendsWhatChangedSinceTheLast) {
    test::temp_dir dir;
    test::make_dir(dir / "install");
    test::start_pc({"--floppy", "A:" + std::string(dir / "install"), "--keys", ""});
    pc::screen_model model;
    pc::resize_model(model, 100, 30);

    const noting_sink first = draw(model);
    ASSERT_EQ(first.runs.size(), 25u);
    for (int row = 0; row < 25; ++row)
        EXPECT_EQ(first.runs[static_cast<std::size_t>(row)], (noted_run{0, row, 80}));
    ASSERT_EQ(first.status.size(), 100u);
    EXPECT_EQ(first.status.rfind("A: disk 1 of 1, install | Ctrl-N next disk", 0), 0u)
        << first.status;
    EXPECT_EQ(first.status_attrs, std::vector<std::uint8_t>(100, 0x70));
    EXPECT_EQ(first.flushes, 1);

    const noting_sink unchanged = draw(model);
    EXPECT_TRUE(unchanged.runs.empty());
    EXPECT_EQ(unchanged.flushes, 0);

    pc::bios_set_cursor(0, 10, 3);
    pc::bios_write_cells(0, 'X', 0x1F, 5);
    const noting_sink changed = draw(model);
    EXPECT_EQ(changed.runs, (std::vector<noted_run>{{10, 3, 5}}));
    EXPECT_TRUE(changed.status.empty());
    EXPECT_EQ(changed.flushes, 1);

    pc::resize_model(model, 80, 25);
    EXPECT_TRUE(model.too_small);
    EXPECT_EQ(pc::too_small_notice(model),
              "KZP needs a terminal of at least 80x26; this one is 80x25");
    pc::bios_write_cells(0, 'Y', 0x1F, 1);
    const noting_sink hidden = draw(model);
    EXPECT_TRUE(hidden.runs.empty());
    EXPECT_EQ(hidden.flushes, 0);

    pc::resize_model(model, 80, 26);
    const noting_sink grown = draw(model);
    EXPECT_EQ(grown.runs.size(), 25u);
    EXPECT_EQ(grown.status.size(), 80u);
    EXPECT_EQ(grown.flushes, 1);
}

} // namespace
