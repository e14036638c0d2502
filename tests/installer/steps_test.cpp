// The step kinds in-process, where the file entries and the heading can be looked at: a Read
// of a run in the middle of a list, a Write that keeps the last copy type, and the Prompt.
#include "installer/files.h"
#include "installer/messages.h"
#include "installer/setup.h"
#include "installer/steps.h"
#include "platform/dos/drive_table.h"
#include "platform/pc.h"
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/game.h"
#include "tests/support/test_pc.h"
#include "transfer/buffers.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The characters of row from col on, as plain text.
std::string text_at(int col, int row, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>(test::char_at(col + i, row));
    return text;
}

class Steps : public testing::Test {
  protected:
    // A PC that the set-up accepts, with set 1's file group 2 alone in C:\GROUP2, and a blank
    // second disk for A:.
    void start(const std::string &keys) {
        const test::hard_pc pc = test::make_hard_pc(dir / "pc", false);
        test::write_set(pc.c + "/GROUP2", 1, test::group_names(2));
        test::make_dir(dir / "blank");
        test::start_pc({"--floppy", "A:" + pc.install + "," + (dir / "blank"), "--fixed",
                        "C:" + pc.c, "--keys", keys});
        kzp::init_program();
    }
    test::temp_dir dir;
};

TEST_F(Steps, ReadOfEntries3To11FillsExactlyThoseEntries) {
    start("Esc"); // a failing read would end at its alert
    constexpr std::int32_t untouched = -1;
    for (int i = 0; i < kzp::set_files; ++i)
        kzp::list_entry(kzp::file_list1, i)->length = untouched;
    const std::uint32_t first_byte = pc::linear(kzp::buffer1.next);

    ASSERT_TRUE(
        kzp::read(kzp::file_list1, 3, 11, "C:\\GROUP2", &kzp::buffer1, kzp::copy_scenario1));

    const std::vector<std::string> group2 = test::group_names(2);
    std::uint32_t at = first_byte;
    for (int i = 0; i < kzp::set_files; ++i) {
        const kzp::file_entry *e = kzp::list_entry(kzp::file_list1, i);
        if (i < 2 || i > 10) {
            EXPECT_EQ(e->length, untouched) << e->name;
            continue;
        }
        const std::string want = test::set_file(1, e->name);
        ASSERT_EQ(e->length, static_cast<std::int32_t>(want.size())) << e->name;
        EXPECT_EQ(pc::linear(e->data), at) << e->name;
        EXPECT_EQ(test::bytes_at(e->data, want.size()), want);
        at += static_cast<std::uint32_t>(want.size());
    }
    EXPECT_EQ(pc::linear(kzp::buffer1.next), at);
    EXPECT_EQ(kzp::buffer1.left, 139592 - static_cast<std::int32_t>(at - first_byte));
}

// A failed write leaves its progress box on the screen, heading and all.
TEST_F(Steps, WriteWithoutANewCopyTypeKeepsTheHeadingOfTheReadBefore) {
    start("Esc");
    ASSERT_TRUE(
        kzp::read(kzp::file_list1, 3, 11, "C:\\GROUP2", &kzp::buffer1, kzp::copy_scenario1));
    EXPECT_FALSE(kzp::write(kzp::file_list1, 3, 11, "C:\\MISSING", kzp::no_copy_type));
    // "Copying Scenario 1 to disk" is 26 wide, so the box opens at column 27, row 10, and the
    // heading stands two in and two down.
    EXPECT_EQ(text_at(29, 12, 26), "Copying Scenario 1 to disk");
}

TEST_F(Steps, PromptWithTheMarkerInPlaceAsksNothing) {
    start("Esc"); // an alert would take the Esc and the prompt would give up
    EXPECT_TRUE(kzp::prompt("KZP.EXE", kzp::insert_install_disk, kzp::cancel_install,
                            kzp::go_ahead_install));
}

// Without an Escape label the prompt takes no Esc and asks again after each Enter until the
// marker is there.
TEST_F(Steps, PromptWithoutAnEscapeLabelAsksUntilTheMarkerIsThere) {
    start("Esc Enter insert:A:1 Enter");
    ASSERT_TRUE(pc::change_disk(0, 1)); // the blank disk
    EXPECT_TRUE(kzp::prompt("KZP.EXE", kzp::insert_install_disk, nullptr, kzp::proceed_install));
}

} // namespace
