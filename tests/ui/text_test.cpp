// Line lists: measuring and drawing them with their markup, and the footer of an alert.
#include "tests/ui/screen.h"

#include "tests/support/test_pc.h"
#include "ui/boxes.h"
#include "ui/disp.h"
#include "ui/text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using ui_test::sp;

struct layout_case {
    std::vector<const char *> entries; // without the null pointer
    std::int8_t width, rows;
    std::vector<std::string> drawn; // screen rows from row 2, the text from column 5
    std::vector<std::string> attrs; // their attributes, where the case has a highlight
    std::uint8_t after;             // disp_attr afterwards
};

const layout_case layout_cases[] = {
    {{}, 0, 0, {}, {}, 0x12},
    {{""}, 0, 1, {}, {}, 0x12},
    {{"", "ab"}, 2, 2, {"", sp(5) + "ab"}, {}, 0x12},
    {{"abc", "de", "fghij"}, 5, 3, {sp(5) + "abc", sp(5) + "de", sp(5) + "fghij"}, {}, 0x12},
    {{"abc+", "def"}, 6, 1, {sp(5) + "abcdef"}, {}, 0x12},
    {{"ab+", "cd+", "e"}, 5, 1, {sp(5) + "abcde"}, {}, 0x12},
    {{"+", "ab"}, 2, 1, {sp(5) + "ab"}, {}, 0x12},
    {{"+"}, 0, 0, {}, {}, 0x12},
    {{"a", "b+"}, 1, 1, {sp(5) + "a", sp(5) + "b"}, {}, 0x12},
    {{"a+", "", "xyz"}, 3, 2, {sp(5) + "a", sp(5) + "xyz"}, {}, 0x12},
    {{"x$y$z"}, 5, 1, {sp(5) + "xyz"}, {sp(5) + "nHn"}, 0x12},
    {{"x$yz"}, 4, 1, {sp(5) + "xyz"}, {sp(5) + "nHH"}, 0x1A},
    {{"$$"}, 2, 1, {sp(5) + "$"}, {}, 0x12},
    {{"Game Disk #2"}, 12, 1, {sp(5) + "Game Disk #2"}, {sp(5) + std::string(12, 'n')}, 0x12},
    // A piece with markers is counted with them: the next piece starts one column further
    // on per marker, over untouched cells.
    {{"a$b$+", "c"}, 5, 1, {sp(5) + "ab  c"}, {sp(5) + "nH  n"}, 0x12},
    {{"$a+", "b"}, 3, 1, {sp(5) + "a b"}, {sp(5) + "H H"}, 0x1A},
};

TEST(Text, ListsMeasureAndDrawRowByRow) {
    for (const layout_case &c : layout_cases) {
        std::vector<const char *> list = c.entries;
        list.push_back(nullptr);
        std::string name;
        for (const char *e : c.entries) name += std::string("[") + e + "]";
        SCOPED_TRACE(name);

        std::int8_t width = -1;
        std::int8_t rows = -1;
        kzp::get_text_size(list.data(), &width, &rows);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(rows, c.rows);

        ui_test::start_screen();
        kzp::disp_text(list.data(), 5, 2);
        std::vector<std::string> expected(2);
        expected.insert(expected.end(), c.drawn.begin(), c.drawn.end());
        EXPECT_SCREEN(expected);
        ui_test::attr_map attrs;
        for (std::size_t i = 0; i < c.drawn.size(); ++i) {
            const std::string letters = i < c.attrs.size() ? c.attrs[i] : c.drawn[i];
            for (std::size_t col = 0; col < letters.size(); ++col) {
                if (letters[col] == ' ') continue;
                attrs.run(static_cast<int>(col), static_cast<int>(i + 2), 1,
                          letters[col] == 'H' ? 'H' : 'n');
            }
        }
        EXPECT_ATTRS(attrs);
        EXPECT_EQ(kzp::disp_attr, c.after);
        // Drawing leaves the entries as they were, their '+' included.
        for (std::size_t i = 0; i < c.entries.size(); ++i) EXPECT_EQ(list[i], c.entries[i]);
    }
}

TEST(Text, EntriesKeepTheirContinuationMarkAfterDrawing) {
    ui_test::start_screen();
    char first[] = "Reading +";
    char second[] = "TOP.DAT";
    const char *list[] = {first, second, nullptr};
    kzp::disp_text(list, 0, 0);
    EXPECT_EQ(std::string(first), "Reading +");
    EXPECT_EQ(test::screen_row(0).substr(0, 16), "Reading TOP.DAT ");
}

TEST(Text, SizeStoresOnlyThroughTheGivenPointers) {
    const char *list[] = {"abc", "de", nullptr};
    std::int8_t width = 77;
    std::int8_t rows = 77;
    kzp::get_text_size(list, nullptr, &rows);
    EXPECT_EQ(rows, 2);
    kzp::get_text_size(list, &width, nullptr);
    EXPECT_EQ(width, 3);
    kzp::get_text_size(list, nullptr, nullptr); // and nothing else happens
}

TEST(Footer, AllThreeItemsOfTheDiskErrorDialog) {
    ui_test::start_screen();
    // The record of the disk-error alert: frame 66 wide and 8 high at column 7, row 8.
    const kzp::box_record box = {7, 8, 67, 9, pc::null_far};
    kzp::disp_footer(&box, "Abort scenario installation", "Possible causes", "Retry");
    std::vector<std::string> rows(25);
    rows[14] = sp(9) + "Esc-Abort scenario installation" + sp(2) + "F1-Possible causes" + sp(3) +
               "◄─┘Retry";
    EXPECT_SCREEN(rows);
    ui_test::attr_map attrs;
    attrs.run(9, 14, 31).run(42, 14, 18).run(63, 14, 8);
    EXPECT_ATTRS(attrs);
}

TEST(Footer, EscAndEnterOfTheInstallationDiskAlert) {
    ui_test::start_screen();
    const kzp::box_record box = {11, 8, 60, 9, pc::null_far};
    kzp::disp_footer(&box, "Cancel the install!", nullptr, "Go ahead with install");
    std::vector<std::string> rows(25);
    rows[14] = sp(13) + "Esc-Cancel the install!" + sp(8) + "◄─┘Go ahead with install";
    EXPECT_SCREEN(rows);
}

TEST(Footer, ItemsThatAreLeftOut) {
    const kzp::box_record box = {10, 3, 41, 9, pc::null_far}; // footer row 9
    const struct {
        const char *esc, *f1, *enter;
        std::string row;
    } cases[] = {
        {nullptr, nullptr, nullptr, ""},
        // F1 alone sits midway between columns 16 and 51.
        {nullptr, "Help", nullptr, sp(30) + "F1-Help"},
        {nullptr, nullptr, "OK", sp(43) + "◄─┘OK"},
        {"Quit", nullptr, nullptr, sp(12) + "Esc-Quit"},
        {"Quit", "Help", nullptr, sp(12) + "Esc-Quit" + sp(12) + "F1-Help"},
        {nullptr, "Help", "OK", sp(26) + "F1-Help" + sp(10) + "◄─┘OK"},
        // The labels' own markers highlight them; the footer counts them as characters.
        {"$Q$uit", nullptr, nullptr, sp(12) + "Esc-Quit"},
    };
    for (const auto &c : cases) {
        ui_test::start_screen();
        kzp::disp_footer(&box, c.esc, c.f1, c.enter);
        std::vector<std::string> rows(25);
        rows[9] = c.row;
        EXPECT_SCREEN(rows);
        EXPECT_EQ(kzp::disp_attr, 0x12);
    }
}

} // namespace
