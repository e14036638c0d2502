// The headless runner as the real program meets it: a dump at every wait for a key and one on
// leaving, disk actions that take effect at a wait without using up a key, and exit status 3
// when the events run out.
#include "tests/support/files.h"
#include "tests/support/run.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

class Headless : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string script = std::string(KZP_SOURCE_DIR) + "/tools/make_demo_pc.sh";
        ASSERT_EQ(std::system((script + " " + pc + " >/dev/null").c_str()), 0);
    }
    test::temp_dir dir;
    std::string pc = dir / "pc";
    std::string install = pc + "/install";
    std::string hard = pc + "/hard";
};

TEST_F(Headless, ADiskActionTakesEffectAtTheWaitAndUsesUpNoKey) {
    const test::run_result r = test::run(
        test::kzp_binary(), {"--floppy", "A:-," + install, "--keys", "insert:A:2,Enter Esc"});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 3u);
    for (std::size_t i = 0; i < r.screens.size(); ++i)
        EXPECT_EQ(r.screens[i].number, static_cast<int>(i) + 1);
    ASSERT_EQ(r.waits().size(), 2u);
    EXPECT_TRUE(r.screens[0].contains("Drive not ready"));
    // Enter answered Retry with the disk already in.
    EXPECT_TRUE(r.screens[1].contains("You are about to install"));
    EXPECT_TRUE(r.screens[2].leaving);
    ASSERT_EQ(r.screens[2].rows.size(), 25u);
    EXPECT_EQ(r.screens[2].attrs.size(), 25u);
}

// The leaving dump shows what the run ended with (here the installer's empty blue screen after
// a cancel), not the grey screen that the final mode set leaves.
TEST_F(Headless, TheLeavingDumpShowsTheScreenBeforeTheFinalModeSet) {
    const test::run_result r =
        test::run(test::kzp_binary(), {"--floppy", "A:" + install, "--keys", "Esc"});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 2u);
    const test::dump &leaving = r.screens[1];
    EXPECT_TRUE(leaving.leaving);
    std::string blue;
    for (int col = 0; col < 80; ++col) blue += "10";
    ASSERT_EQ(leaving.attrs.size(), 25u);
    for (const std::string &row : leaving.attrs) EXPECT_EQ(row, blue);
    for (const std::string &row : leaving.rows) EXPECT_EQ(row, std::string(80, ' '));
}

TEST_F(Headless, RunningOutOfEventsAtAWaitEndsWithStatus3) {
    const test::run_result r =
        test::run(test::kzp_binary(), {"--floppy", "A:-," + install, "--keys", "insert:A:2 Enter"});
    EXPECT_EQ(r.status, 3) << r.err;
    ASSERT_EQ(r.screens.size(), 2u);
    EXPECT_FALSE(r.last().leaving);
    EXPECT_TRUE(r.last().contains("You are about to install"));
    const test::run_result none =
        test::run(test::kzp_binary(), {"--floppy", "A:" + install, "--keys", ""});
    EXPECT_EQ(none.status, 3);
    ASSERT_EQ(none.screens.size(), 1u);
    EXPECT_TRUE(none.last().contains("You are about to install"));
}

TEST_F(Headless, AnEjectedDiskIsMissedAtTheNextAccess) {
    // Confirm the install with the disk out: finding the program file meets an empty drive;
    // putting the disk back and answering Retry goes on.
    const test::run_result r =
        test::run(test::kzp_binary(), {"--floppy", "A:" + install, "--fixed", "C:" + hard, "--keys",
                                       "eject:A Enter insert:A:1 Enter Enter"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<const test::dump *> waits = r.waits();
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_FALSE(waits[0]->contains("Drive not ready"));
    EXPECT_TRUE(waits[1]->contains("Drive not ready"));
    EXPECT_FALSE(waits[2]->contains("Drive not ready"));
    EXPECT_EQ(test::read_file(hard + "/BELKORA/Q37/S0.SSS"), "Set 2: S0.SSS\n");
}

TEST_F(Headless, KeysComeFromAFileWithComments) {
    test::write_file(dir / "keys.txt",
                     "# the disk is not in yet\ninsert:A:2   # now it is\nEnter\n\nEsc\n");
    const test::run_result r = test::run(
        test::kzp_binary(), {"--floppy", "A:-," + install, "--keys-file", dir / "keys.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.waits().size(), 2u);
}

} // namespace
