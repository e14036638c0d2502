// The status line as the terminal's width allows: the drives and the keys stay in view, and a
// disk's name is cut only when nothing else gives way.
#include "platform/backends/status_line.h"
#include "tests/support/files.h"
#include "tests/support/test_pc.h"

#include <gtest/gtest.h>

namespace {

TEST(StatusLine, WhatGivesWayAsTheTerminalNarrows) {
    test::temp_dir dir;
    for (const char *disk : {"install.img.d", "game2"}) test::make_dir(dir / disk);
    test::start_pc({"--floppy",
                    "A:" + std::string(dir / "install.img.d") + "," + std::string(dir / "game2"),
                    "--keys", ""});
    const struct {
        int width;
        const char *text;
    } cases[] = {
        {132,
         "A: disk 1 of 2, install.img.d | Ctrl-N next disk | Ctrl-D 1-2 pick, 0 eject | ? = F1"},
        {82, "A: disk 1 of 2, install.img.d | ^N next disk | ^D 1-2 pick, 0 eject | ? = F1"},
        {78, "A: disk 1 of 2, install.img.d | ^N next disk | ^D 1-2 pick, 0 eject | ? = F1"},
        {72, "A: disk 1 of 2, install.~ | ^N next disk | ^D 1-2 pick, 0 eject | ? = F1"},
        {61, "A: disk 1 of 2 | ^N next disk | ^D 1-2 pick, 0 eject | ? = F1"},
        {20, "A: disk 1 of 2 | ^N "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pc::status_line_text(c.width), c.text) << c.width << " columns";
}

// With a drive B: of its own the line names both drives, and in 80 columns still says in words
// what each key does: the digits and the other drive's key come with the pick.
TEST(StatusLine, TwoDrivesReadInEightyColumns) {
    test::temp_dir dir;
    std::string a = "A:";
    for (const char *disk : {"install", "game2", "game3", "game4"}) {
        test::make_dir(dir / disk);
        a += std::string(a.size() > 2 ? "," : "") + std::string(dir / disk);
    }
    for (const char *disk : {"data1", "data2"}) test::make_dir(dir / disk);
    test::start_pc({"--floppy", a, "--floppy",
                    "B:" + std::string(dir / "data1") + "," + std::string(dir / "data2"), "--keys",
                    ""});
    pc::reset_status_line();
    const struct {
        std::uint16_t key; // offered to the disk keys first; 0: none
        int width;
        const char *text;
    } cases[] = {
        {0, 140,
         "A: disk 1 of 4, install  B: disk 1 of 2, data1 | Ctrl-N next disk in A: | Ctrl-D 1-4 "
         "pick in A:, Ctrl-D B 1-2 in B:, 0 eject | ? = F1"},
        {0, 100,
         "A: disk 1 of 4, install  B: disk 1 of 2, data1 | Ctrl-N next in A: | Ctrl-D pick a disk "
         "| ? = F1"},
        {0, 80, "A: disk 1 of 4  B: disk 1 of 2 | Ctrl-N next in A: | Ctrl-D pick a disk | ? = F1"},
        {pc::key_pick_disk, 80,
         "A: disk 1 of 4  B: disk 1 of 2 | Disk for A: 1-4, 0 eject, B for B:, else cancel"},
        {0, 132,
         "A: disk 1 of 4, install  B: disk 1 of 2, data1 | Disk for A: 1-4, or 0 to eject; B for "
         "drive B:; any other key cancels"},
        {0x3062, 80,
         "A: disk 1 of 4  B: disk 1 of 2 | Disk for B: 1-2, 0 eject, A for A:, else cancel"},
        {0x0332, 80,
         "A: disk 1 of 4  B: disk 2 of 2 | Ctrl-N next in A: | Ctrl-D pick a disk | ? = F1"},
        {pc::key_next_disk, 80,
         "A: disk 2 of 4  B: disk 2 of 2 | Ctrl-N next in A: | Ctrl-D pick a disk | ? = F1"},
    };
    for (const auto &c : cases) {
        if (c.key != 0) {
            EXPECT_TRUE(pc::status_line_key(c.key));
        }
        const std::string text = pc::status_line_text(c.width);
        EXPECT_EQ(text, c.text) << c.width << " columns";
        EXPECT_LE(text.size(), static_cast<std::size_t>(c.width));
    }
}

} // namespace
