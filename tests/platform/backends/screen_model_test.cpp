// The screen model as a display meets it, through a sink that notes what it is sent: the
// first draw sends every row whole and the status line in the display's width, a later one
// only the changed range of a row, a draw with nothing changed sends nothing, and a display
// too small for the screen gets nothing until it grows.
#include "platform/backends/screen_model.h"
#include "platform/backends/status_line.h"
#include "platform/pc.h"
#include "tests/support/files.h"
#include "tests/support/test_pc.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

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

    pc::resize_model(model, 80, 23);
    EXPECT_TRUE(model.too_small);
    EXPECT_EQ(pc::too_small_notice(model),
              "KZP needs a terminal of at least 80x24; this one is 80x23.\n"
              "Make it larger, or press Ctrl-C to quit.");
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

// Text in the PC's first row, its last, both or neither.
void edge_text(bool first, bool last) {
    pc::bios_set_mode(3);
    for (const auto &[text, row] : {std::pair{first, 0}, std::pair{last, 24}}) {
        if (!text) continue;
        pc::bios_set_cursor(0, 30, static_cast<std::uint8_t>(row));
        pc::bios_write_cells(0, 'T', 0x07, 4);
    }
}

// The rule of every back end, as a table: which of the PC's rows a display of each height
// shows, and where the status line and the marker of a hidden row go.
TEST(ScreenModel, EachHeightHasItsView) {
    test::temp_dir dir;
    test::make_dir(dir / "install");
    test::start_pc({"--floppy", "A:" + std::string(dir / "install"), "--keys", ""});
    const struct {
        int rows;
        bool first_text; // the PC's first row holds text
        bool last_text;  // and its last
        bool scrolled;
        bool wanted; // the status line asks to be seen
        pc::screen_view view;
    } cases[] = {
        // A row of its own for the status line, whatever the screen holds.
        {26, true, true, false, false, {0, 25, 25, false, -1}},
        {40, false, false, false, true, {0, 25, 25, false, -1}},
        // 25 rows: over the last row while it holds only background; over text only when
        // wanted, and over the first row where that is background.
        {25, false, false, false, false, {0, 25, 24, true, -1}},
        {25, true, false, false, false, {0, 25, 24, true, -1}},
        {25, false, true, false, false, {0, 25, -1, false, -1}},
        {25, false, true, false, true, {0, 25, 0, true, -1}},
        {25, true, true, false, true, {0, 25, 24, true, -1}},
        // 24 rows: the last row left out while it is background, else the first; the status
        // line only when wanted, over the view's last row, else its first, else its last.
        {24, false, false, false, false, {0, 24, -1, false, -1}},
        {24, true, false, false, true, {0, 24, 23, true, -1}},
        {24, false, true, false, false, {1, 24, -1, false, -1}},
        {24, false, true, false, true, {1, 24, 0, true, -1}},
        // Both hold text: a marker on the side of the hidden row, and the view key's scroll.
        {24, true, true, false, false, {0, 24, -1, false, 23}},
        {24, true, true, true, false, {1, 24, -1, false, 0}},
        {24, true, true, false, true, {0, 24, 23, true, -1}},
        {24, true, true, true, true, {1, 24, 0, true, -1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows, text first " + std::to_string(c.first_text) +
                     " last " + std::to_string(c.last_text) + ", scrolled " +
                     std::to_string(c.scrolled) + ", wanted " + std::to_string(c.wanted));
        edge_text(c.first_text, c.last_text);
        EXPECT_EQ(pc::choose_view(c.rows, c.scrolled, c.wanted), c.view);
    }
}

// What a display of 24 rows is sent: the rows of the view, the status line over its last row
// while a pick is under way and gone once the pick ends and the screen settles, the marker,
// and the view key taken only while a row of text is hidden.
TEST(ScreenModel, TwentyFourRowsShowTheViewAndTheStatusLineOverIt) {
    test::temp_dir dir;
    test::make_dir(dir / "install");
    test::start_pc({"--floppy", "A:" + std::string(dir / "install"), "--keys", ""});
    edge_text(false, false);
    pc::screen_model model;
    pc::resize_model(model, 80, 24);
    pc::reset_status_line();
    ASSERT_TRUE(pc::status_line_key(pc::key_pick_disk));
    struct shown_sink final : pc::screen_sink {
        std::array<std::uint16_t, 80 * 25> cells{}; // what the display shows
        int rows_sent = 0;                          // the most rows one draw reached
        void put_cells(int col, int row, std::span<const std::uint16_t> run) override {
            std::copy(run.begin(), run.end(), cells.begin() + row * 80 + col);
            rows_sent = std::max(rows_sent, row + 1);
        }
        void put_status(std::span<const std::uint16_t>) override { ADD_FAILURE(); }
        void put_cursor(int, int, std::uint16_t) override {}
        void flush() override {}
        std::string row_text(int row) const {
            std::string text;
            for (int col = 0; col < 80; ++col)
                text += static_cast<char>(cells[static_cast<std::size_t>(row * 80 + col)] & 0xFF);
            return text;
        }
    } sink;
    pc::draw_changes(model, sink, true);
    EXPECT_EQ(sink.rows_sent, 24);
    EXPECT_EQ(sink.row_text(23).rfind("A: disk 1 of 1, install | Disk for A: 1, or 0 to eject", 0),
              0u)
        << sink.row_text(23);
    EXPECT_EQ(sink.cells[23 * 80] >> 8, 0x70);
    // Any other key ends the pick; the status line lingers a while and then goes.
    ASSERT_TRUE(pc::status_line_key(0x1E61));
    for (int i = 0; i < 400 && sink.row_text(23) != std::string(80, ' '); ++i) {
        const int ms = pc::view_settles_in_ms(model);
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 50)));
        pc::draw_changes(model, sink, true);
    }
    EXPECT_EQ(sink.row_text(23), std::string(80, ' '));
    EXPECT_EQ(pc::view_settles_in_ms(model), -1);
    EXPECT_FALSE(pc::view_key(model, pc::key_scroll_view));

    // Text in both edge rows: the marker points down to the last row, the view key scrolls
    // there and the marker then points up.
    edge_text(true, true);
    pc::draw_changes(model, sink, true);
    EXPECT_EQ(sink.row_text(0).substr(30, 4), "TTTT");
    EXPECT_EQ(sink.cells[23 * 80 + 79], 0x7019);
    EXPECT_TRUE(pc::view_key(model, pc::key_scroll_view));
    pc::draw_changes(model, sink, true);
    EXPECT_EQ(sink.row_text(23).substr(30, 4), "TTTT");
    EXPECT_EQ(sink.cells[79], 0x7018);
    EXPECT_TRUE(pc::view_key(model, pc::key_scroll_view));
    pc::draw_changes(model, sink, true);
    EXPECT_EQ(sink.row_text(0).substr(30, 4), "TTTT");
    EXPECT_EQ(sink.cells[23 * 80 + 79], 0x7019);
}

} // namespace
