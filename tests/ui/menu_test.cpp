// The help viewer: its box, its pages, its scrolling keys and their limits.
#include "tests/ui/screen.h"

#include "tests/support/screen_box.h"
#include "tests/support/test_pc.h"
#include "ui/boxes.h"
#include "ui/disp.h"
#include "ui/menu.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using ui_test::rep;
using ui_test::sp;

// The null pointer ends the list. The longest entry, the second, has 41 characters, which the
// viewer's width of 49 exceeds by 8.
const char *const five_rows[] = {
    "Usually this error occurs because",
    "You might have specified an invalid drive",
    "or the disk in the drive is not",
    "formatted correctly or has",
    "been damaged.",
    nullptr,
};

// The viewer at column 15, row 7, 49 wide and 11 high.
test::expected_box five_row_viewer() {
    // The inside starts with one blank row. With the five texts, another blank, the rule and the
    // footer it makes 9 rows, the height of 11 less the two frame rows; the rule is 49 less the
    // two frame columns.
    test::expected_box b{15, 7, 49, 11, {""}};
    for (int i = 0; i < 5; ++i) b.inside.push_back(sp(3) + five_rows[i]);
    b.inside.insert(b.inside.end(), {"", rep("─", 47), " Esc-Done"});
    return b;
}

TEST(Help, AFiveRowTextShowsWholeWithoutHintsAndNeverScrolls) {
    // Has to exist before start_screen, which passes its options to the PC, and to outlive the
    // reading of the file in its directory.
    ui_test::wait_dumps dumps;
    // Enter closes as Esc does.
    ui_test::start_screen("Down PgDn Up PgUp a Enter", dumps.options());
    kzp::disp_help(five_rows);
    // The viewer has closed by now, so the live screen is blank again; its open state is found in
    // the dumps alone.
    EXPECT_SCREEN(std::vector<std::string>{});
    EXPECT_EQ(kzp::disp_attr, kzp::attr_normal);
    EXPECT_EQ(kzp::box_buffer_used, 0);
    const std::vector<test::dump> d = dumps.read();
    // One dump for each wait: five keys that change nothing, then Enter.
    ASSERT_EQ(d.size(), 6u);
    for (const test::dump &each : d)
        EXPECT_TRUE(test::box_is(each.rows, five_rows[1], five_row_viewer()));
}

TEST(Help, ClosingBringsBackTheScreenUnderneath) {
    ui_test::start_screen("Esc");
    ui_test::paint_pattern();
    const std::vector<std::uint16_t> before = test::screen_cells();
    // An attribute other than the normal one, so that the last check proves disp_help sets
    // attr_normal itself rather than leaving what it found.
    kzp::disp_seta(0x1A);
    kzp::disp_help(five_rows);
    EXPECT_EQ(test::screen_cells(), before);
    EXPECT_EQ(kzp::disp_attr, kzp::attr_normal);
}

// The 15-row text, 40 characters a row.
std::vector<std::string> fifteen_rows() {
    std::vector<std::string> rows;
    for (int i = 1; i <= 15; ++i) {
        // The leading zero keeps each row at 40 characters, which the box width of 48 relies on.
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        rows.push_back("Row " + n + ": of the causes, forty characters.");
    }
    return rows;
}

// The directions the footer offers: down at the top of the text, both in between, up once the last
// entry is in view.
enum class hint { down, both, up };

// The viewer at column 16, row 4, 48 wide and 16 high, showing the text from entry top on.
test::expected_box fifteen_row_viewer(int top, hint h) {
    const std::vector<std::string> text = fifteen_rows();
    test::expected_box b{16, 4, 48, 16, {""}};
    // The window has ten rows whatever is left of the text: from top 10, entries 10 to 14 fill
    // five rows and the other five stay blank.
    for (int i = 0; i < 10; ++i) {
        const std::size_t entry = static_cast<std::size_t>(top + i);
        b.inside.push_back(entry < text.size() ? sp(3) + text[entry] : "");
    }
    b.inside.insert(b.inside.end(), {"", rep("─", 46)});
    // "-More Help" at columns 52 to 61, the hint right before it.
    const std::string more = "-More Help";
    // The padding makes up for the length of the hint: 9 + 20 + 6 and 9 + 13 + 13 both put "-More
    // Help" 35 columns into the inside, which starts at column 17.
    switch (h) {
    case hint::down: b.inside.push_back(" Esc-Done" + sp(20) + "↓,PgDn" + more); break;
    case hint::both: b.inside.push_back(" Esc-Done" + sp(13) + "↑,↓,PgUp,PgDn" + more); break;
    case hint::up: b.inside.push_back(" Esc-Done" + sp(20) + "↑,PgUp" + more); break;
    }
    return b;
}

TEST(Help, AFifteenRowTextScrollsAndStopsAtItsEnds) {
    // Each step starts from the top the one before it left. Down stops at 5, where entry 14 is in
    // view, but PgDn moves a full ten and so goes from 0 to 10; from 5 it would reach 15, past the
    // end, and stays. PgUp stops at 0 even from 3 or 9, and Home does nothing.
    const struct {
        const char *key;
        int top; // the first entry shown after the key
        hint h;
    } steps[] = {
        {"Down", 1, hint::both}, {"Up", 0, hint::down},   {"Up", 0, hint::down},
        {"PgUp", 0, hint::down}, {"PgDn", 10, hint::up},  {"Down", 10, hint::up},
        {"PgDn", 10, hint::up},  {"PgUp", 0, hint::down}, {"Down", 1, hint::both},
        {"Down", 2, hint::both}, {"Down", 3, hint::both}, {"Down", 4, hint::both},
        {"Down", 5, hint::up},   {"Down", 5, hint::up},   {"PgDn", 5, hint::up},
        {"PgUp", 0, hint::down}, {"Down", 1, hint::both}, {"Down", 2, hint::both},
        {"Down", 3, hint::both}, {"PgUp", 0, hint::down}, {"PgDn", 10, hint::up},
        {"Up", 9, hint::up},     {"Home", 9, hint::up},   {"PgUp", 0, hint::down},
    };
    std::string keys;
    for (const auto &s : steps) keys += std::string(s.key) + " ";
    // Esc closes the viewer after the last step, so that disp_help returns.
    keys += "Esc";

    ui_test::wait_dumps dumps;
    ui_test::start_screen(keys, dumps.options());
    const std::vector<std::string> text = fifteen_rows();
    ASSERT_EQ(text[0].size(), 40u);
    std::vector<const char *> help;
    // These pointers lead into the strings of text, which must stay alive and unchanged while the
    // viewer runs.
    for (const std::string &s : text) help.push_back(s.c_str());
    help.push_back(nullptr);
    kzp::disp_help(help.data());
    EXPECT_SCREEN(std::vector<std::string>{});
    EXPECT_EQ(kzp::box_buffer_used, 0);

    const std::vector<test::dump> d = dumps.read();
    // The first dump is taken before any key, so d[i + 1] shows the result of step i.
    ASSERT_EQ(d.size(), std::size(steps) + 1);
    EXPECT_TRUE(test::box_is(d[0].rows, "Esc-Done", fifteen_row_viewer(0, hint::down)));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(std::to_string(i) + ": " + steps[i].key + " to " +
                     std::to_string(steps[i].top));
        EXPECT_TRUE(
            test::box_is(d[i + 1].rows, "Esc-Done", fifteen_row_viewer(steps[i].top, steps[i].h)));
    }
    // Everything in the normal attribute, from the frame to the shadow.
    ui_test::attr_map attrs;
    // The top row has no shadow. Rows 5 to 19 are one column wider for the shadow on the right,
    // and row 20 is the shadow below, shifted one column to the right.
    attrs.run(16, 4, 48).block(16, 5, 19, 49).run(17, 20, 48);
    for (int row = 0; row < 25; ++row) {
        std::string letters;
        for (std::size_t col = 0; col < 80; ++col) {
            // A dump holds two hex digits a cell. They are turned into the letters of attr_map
            // here because EXPECT_ATTRS reads the live screen, where the viewer is already gone.
            const std::string hex = d[0].attrs[static_cast<std::size_t>(row)].substr(col * 2, 2);
            letters += hex == "10" ? '.' : hex == "12" ? 'n' : '?';
        }
        EXPECT_EQ(letters, attrs.rows[static_cast<std::size_t>(row)]) << "row " << row;
    }
}

TEST(Help, AContinuedEntryIsCoveredByTheNextPiece) {
    ui_test::wait_dumps dumps;
    ui_test::start_screen("Esc", dumps.options());
    // The '+' joins an entry to the next, which starts on the column of the '+' and overwrites it.
    // The joined row has 18 characters, and the list takes two rows, not three.
    const char *const help[] = {"Use the +", "arrow keys", "Esc ends", nullptr};
    kzp::disp_help(help);
    const std::vector<test::dump> d = dumps.read();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_TRUE(test::box_is(
        d[0].rows, "Esc ends",
        {27,
         8,
         26,
         8,
         {"", "   Use the arrow keys", "   Esc ends", "", rep("─", 24), " Esc-Done"}}));
}

} // namespace
