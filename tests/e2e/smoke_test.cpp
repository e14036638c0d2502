// The whole floppy install as a newcomer meets it on the demo PC.
#include "tests/support/files.h"
#include "tests/support/run.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Builds the demo PC with its shell script, plays a full install with scripted keys and disk
// changes, then reads the disk folders to see that set 2 reached game disk 3 and set 1 was saved
// on the installation disk.
TEST(Smoke, DemoFloppyInstallReachesTheFinishedAlert) {
    test::temp_dir dir;
    const std::string script = std::string(KZP_SOURCE_DIR) + "/tools/make_demo_pc.sh";
    ASSERT_EQ(std::system((script + " " + dir.path() + "/pc >/dev/null").c_str()), 0);
    const std::string pc = dir / "pc";
    const test::run_result r = test::run(
        test::kzp_binary(),
        {"--floppy", "A:" + pc + "/install," + pc + "/game2," + pc + "/game3," + pc + "/game4",
         "--keys",
         "Enter insert:A:2 Enter insert:A:3 Enter insert:A:4 Enter insert:A:1 Enter Enter"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The finished alert is the last screen but one; fewer than two would make the index wrap.
    ASSERT_GE(r.screens.size(), 2u);
    EXPECT_TRUE(r.screens[r.screens.size() - 2].contains("We are finished installing"));
    EXPECT_EQ(test::read_file(pc + "/game3/S0.SSS"), "Set 2: S0.SSS\n");
    EXPECT_EQ(test::read_file(pc + "/install/SS1/S0.SSS"), "Set 1: S0.SSS\n");
}

} // namespace
