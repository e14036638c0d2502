// Boxes over the screen and the stack of saved areas under them.
#include "tests/ui/screen.h"

#include "platform/pc.h"
#include "tests/support/test_pc.h"
#include "ui/alert.h"
#include "ui/boxes.h"
#include "ui/disp.h"

#include <gtest/gtest.h>

namespace {

using ui_test::rep;
using ui_test::sp;

TEST(Boxes, ABoxAtColumn10Row5IsFramedShadowedAndSaved) {
    ui_test::start_screen();
    kzp::box_record box = {};
    kzp::disp_box(&box, 10, 5, 20, 6);
    EXPECT_EQ(box.x, 10);
    EXPECT_EQ(box.y, 5);
    EXPECT_EQ(box.width, 21);
    EXPECT_EQ(box.height, 7);
    EXPECT_EQ(kzp::box_buffer_used, 294);
    ASSERT_FALSE(pc::is_null(box.saved));
    EXPECT_EQ(pc::linear(box.saved), pc::linear(kzp::box_buffer));

    std::vector<std::string> rows(25);
    rows[5] = sp(10) + "┌" + rep("─", 18) + "┐";
    for (int row = 6; row <= 9; ++row) rows[row] = sp(10) + "│" + sp(18) + "│█";
    rows[10] = sp(10) + "└" + rep("─", 18) + "┘█";
    rows[11] = sp(11) + rep("▀", 20);
    EXPECT_SCREEN(rows);
    // The two corners of the saved area that the shadow misses keep the background.
    ui_test::attr_map attrs;
    attrs.run(10, 5, 20).block(10, 6, 10, 21).run(11, 11, 20);
    EXPECT_ATTRS(attrs);

    // The area holds the empty screen, character then attribute, cell by cell.
    const std::uint8_t *area = pc::memory_at(box.saved);
    for (int i = 0; i < 294; i += 2) {
        ASSERT_EQ(area[i], ' ') << i;
        ASSERT_EQ(area[i + 1], 0x10) << i;
    }
}

TEST(Boxes, NestedBoxesComeDownToTheScreenFromBefore) {
    ui_test::start_screen();
    ui_test::paint_pattern();
    const std::vector<std::uint16_t> before = test::screen_cells();
    kzp::box_record a = {};
    kzp::box_record b = {};
    kzp::disp_box(&a, 5, 3, 30, 10);
    const std::uint16_t after_a = kzp::box_buffer_used;
    const std::vector<std::uint16_t> with_a = test::screen_cells();
    kzp::disp_box(&b, 20, 8, 40, 12); // over A and beyond it
    EXPECT_EQ(kzp::box_buffer_used, 31 * 11 * 2 + 41 * 13 * 2);
    EXPECT_EQ(pc::linear(b.saved), pc::linear(a.saved) + after_a);

    kzp::disp_seta(0x1A); // a highlight left on by some text
    kzp::restore_box(&b);
    kzp::free_box(&b);
    EXPECT_EQ(test::screen_cells(), with_a);
    EXPECT_EQ(kzp::box_buffer_used, after_a);
    EXPECT_EQ(kzp::disp_attr, kzp::attr_normal);
    kzp::restore_box(&a);
    kzp::free_box(&a);
    EXPECT_EQ(test::screen_cells(), before);
    EXPECT_EQ(kzp::box_buffer_used, 0);
    EXPECT_TRUE(pc::is_null(a.saved));
    EXPECT_TRUE(pc::is_null(b.saved));
    EXPECT_EQ(kzp::disp_attr, kzp::attr_normal);
}

TEST(Boxes, FreeingAnEarlierBoxReleasesEveryLaterArea) {
    ui_test::start_screen();
    kzp::box_record a = {};
    kzp::box_record b = {};
    kzp::box_record c = {};
    kzp::disp_box(&a, 2, 2, 10, 5);
    kzp::disp_box(&b, 30, 2, 10, 5);
    const pc::far_ptr a_start = a.saved;
    kzp::free_box(&a);
    EXPECT_EQ(kzp::box_buffer_used, 0);
    EXPECT_TRUE(pc::is_null(a.saved));
    kzp::disp_box(&c, 50, 10, 8, 4);
    EXPECT_EQ(pc::linear(c.saved), pc::linear(a_start));
    EXPECT_EQ(kzp::box_buffer_used, 9 * 5 * 2);
    // Freeing a record that holds nothing changes nothing.
    kzp::free_box(&a);
    EXPECT_EQ(kzp::box_buffer_used, 9 * 5 * 2);
}

TEST(Boxes, TheBufferTakesAnAreaThatEndsExactlyAtItsEndAndNoMore) {
    ui_test::start_screen();
    kzp::box_buffer_used = 8000;
    kzp::box_record fits = {};
    kzp::disp_box(&fits, 10, 5, 11, 7); // 12 x 8 cells: 192 bytes
    ASSERT_FALSE(pc::is_null(fits.saved));
    EXPECT_EQ(pc::linear(fits.saved), pc::linear(kzp::box_buffer) + 8000);
    EXPECT_EQ(kzp::box_buffer_used, 8192);

    kzp::box_buffer_used = 8000;
    kzp::box_record too_big = {0, 0, 97, 1, pc::null_far}; // 194 bytes
    kzp::save_box(&too_big);
    EXPECT_TRUE(pc::is_null(too_big.saved));
    EXPECT_EQ(kzp::box_buffer_used, 8000);

    // A box without room is drawn all the same, and taking it down leaves it there.
    const std::vector<std::uint16_t> empty = test::screen_cells();
    kzp::box_record unsaved = {};
    kzp::disp_box(&unsaved, 40, 12, 13, 6); // 14 x 7 cells: 196 bytes
    EXPECT_TRUE(pc::is_null(unsaved.saved));
    EXPECT_EQ(unsaved.width, 14);
    EXPECT_EQ(test::char_at(40, 12), 0xDA);
    const std::vector<std::uint16_t> drawn = test::screen_cells();
    EXPECT_NE(drawn, empty);
    kzp::disp_seta(0x1A);
    kzp::restore_box(&unsaved);
    kzp::free_box(&unsaved);
    EXPECT_EQ(test::screen_cells(), drawn);
    EXPECT_EQ(kzp::disp_attr, kzp::attr_normal);
    EXPECT_EQ(kzp::box_buffer_used, 8000);
}

TEST(Boxes, WithoutABufferEveryBoxIsDrawnAndNoneIsSaved) {
    ui_test::start_screen("", {"--memory", "4K"}); // too little for the 8,192 bytes
    EXPECT_TRUE(pc::is_null(kzp::box_buffer));
    kzp::box_record box = {};
    kzp::disp_box(&box, 10, 5, 20, 6);
    EXPECT_TRUE(pc::is_null(box.saved));
    EXPECT_EQ(test::char_at(10, 5), 0xDA);
    kzp::restore_box(&box);
    kzp::free_box(&box);
    EXPECT_EQ(test::char_at(10, 5), 0xDA);
    EXPECT_EQ(kzp::box_buffer_used, 0);
}

TEST(Boxes, InitTwiceKeepsTheBufferAndWhatIsOnIt) {
    ui_test::start_screen();
    const pc::far_ptr buffer = kzp::box_buffer;
    kzp::box_record box = {};
    kzp::disp_box(&box, 10, 5, 20, 6);
    kzp::init_boxes();
    EXPECT_EQ(pc::linear(kzp::box_buffer), pc::linear(buffer));
    EXPECT_EQ(kzp::box_buffer_used, 294);
}

TEST(Boxes, RestoreAlwaysLeavesTheNormalAttribute) {
    ui_test::start_screen();
    kzp::disp_seta(0x4E);
    kzp::disp_putch('#', 12, 6); // under the box, in an attribute of its own
    kzp::box_record saved = {};
    kzp::disp_box(&saved, 10, 5, 20, 6);
    kzp::box_record none = {};
    const struct {
        kzp::box_record *box;
        std::uint8_t before;
    } cases[] = {{&none, 0x1A}, {&none, 0x12}, {&none, 0x00}, {&saved, 0x1A}, {&saved, 0x4E}};
    for (const auto &c : cases) {
        kzp::disp_seta(c.before);
        kzp::restore_box(c.box);
        EXPECT_EQ(kzp::disp_attr, kzp::attr_normal);
    }
    // The cells themselves came back with their own attributes.
    EXPECT_EQ(test::attr_at(12, 6), 0x4E);
    EXPECT_EQ(test::attr_at(10, 5), 0x10);
}

const char *const notice_lines[] = {"Please wait while DOS", "recovers from this error.", nullptr};

// The disk-error dialog's way of leaving its waiting notice on the screen.
void show_waiting_notice() {
    kzp::erase_critical_box();
    kzp::alert(notice_lines, &kzp::critical_box);
    kzp::critical_recover = 1;
}

TEST(Boxes, TheWaitingNoticeComesDownBeforeTheNextBoxIsDrawn) {
    ui_test::start_screen();
    ui_test::paint_pattern();
    kzp::box_record a = {};
    kzp::disp_box(&a, 2, 2, 30, 8);
    const std::uint16_t after_a = kzp::box_buffer_used;
    const std::vector<std::uint16_t> with_a = test::screen_cells();
    show_waiting_notice();
    EXPECT_EQ(pc::linear(kzp::critical_box.saved), pc::linear(a.saved) + after_a);
    EXPECT_NE(test::screen_cells(), with_a);

    kzp::box_record b = {};
    kzp::disp_box(&b, 50, 15, 10, 4);
    EXPECT_EQ(kzp::critical_recover, 0);
    EXPECT_TRUE(pc::is_null(kzp::critical_box.saved));
    EXPECT_EQ(pc::linear(b.saved), pc::linear(a.saved) + after_a); // where the notice's began
    kzp::restore_box(&b);
    kzp::free_box(&b);
    EXPECT_EQ(test::screen_cells(), with_a); // no trace of the notice
    EXPECT_EQ(kzp::box_buffer_used, after_a);
}

TEST(Boxes, TheWaitingNoticeComesDownBeforeAnotherBoxIsRestored) {
    ui_test::start_screen();
    ui_test::paint_pattern();
    const std::vector<std::uint16_t> before = test::screen_cells();
    kzp::box_record a = {};
    kzp::disp_box(&a, 2, 2, 60, 18); // the notice lies inside it
    show_waiting_notice();
    show_waiting_notice(); // a second one replaces the first
    EXPECT_EQ(kzp::box_buffer_used, 61 * 19 * 2 + 31 * 7 * 2);
    kzp::restore_box(&a);
    EXPECT_EQ(kzp::critical_recover, 0);
    EXPECT_EQ(test::screen_cells(), before);
    kzp::free_box(&a);
    EXPECT_EQ(kzp::box_buffer_used, 0);
    // With no notice showing, erasing it does nothing but clear the flag.
    const std::vector<std::uint16_t> now = test::screen_cells();
    kzp::erase_critical_box();
    EXPECT_EQ(test::screen_cells(), now);
    EXPECT_EQ(kzp::box_buffer_used, 0);
}

} // namespace
