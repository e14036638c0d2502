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

} // namespace
