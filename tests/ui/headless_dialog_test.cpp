// The real program, headless: a disk error during the choice of operation shows the
// disk-error alert, F1 opens the help viewer with the possible causes over it, Esc closes the
// viewer and the alert is back as it was.
#include "tests/support/files.h"
#include "tests/support/game.h"
#include "tests/support/run.h"
#include "tests/support/screen_box.h"
#include "tests/ui/screen.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

using ui_test::rep;
using ui_test::sp;

// The hex attribute rows of a dump for a screen that is background outside one rectangle of
// the normal attribute, less its two corners the shadow misses; drawn over base when given.
std::vector<std::string> box_attrs(int x, int y, int w, int h, std::vector<std::string> base = {}) {
    std::vector<std::string> rows =
        base.empty() ? std::vector<std::string>(25, rep("10", 80)) : std::move(base);
    for (int row = y; row <= y + h; ++row) {
        const int first = row == y + h ? x + 1 : x;
        const int last = row == y ? x + w - 1 : x + w;
        for (int col = first; col <= last; ++col)
            rows[static_cast<std::size_t>(row)].replace(static_cast<std::size_t>(col * 2), 2, "12");
    }
    return rows;
}

TEST(HeadlessDialog, AnAlertAndTheHelpViewerInTheDumps) {
    test::temp_dir dir;
    const test::hard_pc hard = test::make_hard_pc(dir.path(), false);
    // The game is on C:, the program started from C:\KZP: the choice of operation looks for
    // SS1\TOP.DAT, which meets "Drive not ready" before any operation has named its abort
    // choice, so Esc gives up under a label of its own. F1 shows the causes, Esc closes them,
    // Enter retries (now it goes through), and Esc at the install's first alert ends the run.
    const test::run_result r =
        test::run(test::kzp_binary(),
                  {"--fixed", "C:" + hard.c, "--cd", "C:\\KZP", "--fault",
                   "not-ready:open:C:\\BELKORA\\Q37\\SS1\\TOP.DAT", "--keys", "F1 Esc Enter Esc"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<const test::dump *> waits = r.waits();
    ASSERT_EQ(waits.size(), 4u);

    // Give up, F1 and Retry: 46 wide at column 17, row 8, the text from column 33.
    EXPECT_TRUE(
        test::box_is(waits[0]->rows, "Drive not ready",
                     {17,
                      8,
                      46,
                      8,
                      {"", sp(15) + "Disk Error", sp(15) + "Drive not ready", "", rep("─", 44),
                       " Esc-Give up  F1-Possible causes" + sp(3) + "◄─┘Retry"}}));
    EXPECT_EQ(waits[0]->attrs, box_attrs(17, 8, 46, 8));

    // The causes: 42 wide at column 19, row 8, over the alert, whose edges stay in sight.
    EXPECT_TRUE(test::box_is(
        waits[1]->rows, "Usually this error occurs because",
        {19,
         8,
         42,
         9,
         {"", "   Usually this error occurs because", "   the disk drive door was left open",
          "   or there was no disk in the drive.", "", rep("─", 40), " Esc-Done"}},
        test::others::allowed));
    EXPECT_EQ(waits[1]->attrs, box_attrs(19, 8, 42, 9, box_attrs(17, 8, 46, 8)));

    // The alert again, cell for cell and attribute for attribute.
    EXPECT_EQ(waits[2]->rows, waits[0]->rows);
    EXPECT_EQ(waits[2]->attrs, waits[0]->attrs);

    // The retry went through: the install from the hard disk asks its first question.
    EXPECT_TRUE(waits[3]->contains("Esc-Cancel the install!"));
    EXPECT_TRUE(waits[3]->contains("Go ahead with install"));
    EXPECT_FALSE(waits[3]->contains("Disk Error"));
    EXPECT_TRUE(r.last().leaving);
}

} // namespace
