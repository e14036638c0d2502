// A floppy install on images killed at a disk access, as a power cut would end it: every
// image is left clean (fsck.fat -n) and holds what it held before the run or what the whole
// run leaves in it, never a mix; the next run puts every image back as it was before the
// killed run and clears what that one left beside them.
// make test kills a few accesses spread over the run; KZP_IMAGE_KILLS=all (make image-kills)
// kills every one.
#include "tests/support/files.h"
#include "tests/support/floppy_runs.h"
#include "tests/support/images.h"
#include "tests/support/tree.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using contents = std::map<std::string, std::string>;

class ImageKills : public ::testing::TestWithParam<bool> {
  protected:
    bool kzp35() const { return GetParam(); }
    const std::string &binary() const {
        return kzp35() ? test::kzp35_binary() : test::kzp_binary();
    }
    test::floppy_pc fresh(const std::string &root) const {
        return test::as_images(test::make_floppy_pc(root, kzp35()));
    }
};

INSTANTIATE_TEST_SUITE_P(Builds, ImageKills, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &p) {
                             return p.param ? "Kzp35" : "Kzp";
                         });

std::vector<std::string> disks_of(const test::floppy_pc &pc) {
    std::vector<std::string> disks = {pc.install};
    disks.insert(disks.end(), pc.games.begin(), pc.games.end());
    return disks;
}

std::vector<contents> snapshots(const test::floppy_pc &pc) {
    std::vector<contents> all;
    for (const std::string &disk : disks_of(pc)) all.push_back(test::image_snapshot(disk));
    return all;
}

// The accesses to kill at: every one, or a few spread over the run with its first and last.
std::vector<int> kill_points(int accesses) {
    const char *all = std::getenv("KZP_IMAGE_KILLS");
    std::vector<int> points;
    if (all != nullptr && std::string(all) == "all") {
        for (int n = 1; n <= accesses; ++n) points.push_back(n);
        return points;
    }
    for (int part = 0; part <= 4; ++part) points.push_back(1 + (accesses - 1) * part / 4);
    return points;
}

TEST_P(ImageKills, EveryImageIsCleanAndAsBeforeOrAfter) {
    test::temp_dir dir;
    const test::floppy_pc whole = fresh(dir / "whole");
    const std::vector<contents> before = snapshots(whole);
    const test::floppy_run run = test::run_floppy(whole, test::install_keys(whole));
    const std::vector<contents> after = snapshots(whole);
    const int accesses = static_cast<int>(std::count(run.trace.begin(), run.trace.end(), '\n'));
    ASSERT_GT(accesses, 10);
    for (int n : kill_points(accesses)) {
        SCOPED_TRACE("killed at access " + std::to_string(n) + " of " + std::to_string(accesses));
        const test::floppy_pc pc = fresh(dir / std::to_string(n));
        std::vector<std::string> options = pc.options();
        options.insert(options.end(),
                       {"--keys", test::install_keys(pc), "--stop-at", std::to_string(n)});
        const test::run_result killed = test::run(binary(), options);
        EXPECT_EQ(killed.status, 128 + 9) << killed.err;
        const std::vector<std::string> disks = disks_of(pc);
        for (std::size_t i = 0; i < disks.size(); ++i) {
            SCOPED_TRACE(disks[i]);
            EXPECT_EQ(test::image_check(disks[i]), "");
            const contents now = test::image_snapshot(disks[i]);
            EXPECT_TRUE(now == before[i] || now == after[i])
                << "before: " << test::tree_changes(before[i], now)
                << "\nafter: " << test::tree_changes(after[i], now);
        }
        // The next run rolls the killed one back, images too, and clears its work away.
        std::vector<std::string> next = pc.options();
        next.insert(next.end(), {"--keys", ""});
        EXPECT_EQ(test::run(binary(), next).status, 3);
        EXPECT_EQ(test::leftovers(pc), "");
        for (std::size_t i = 0; i < disks.size(); ++i) {
            EXPECT_EQ(test::image_check(disks[i]), "") << disks[i];
            EXPECT_EQ(test::tree_changes(before[i], test::image_snapshot(disks[i])), "")
                << disks[i];
        }
    }
}

} // namespace
