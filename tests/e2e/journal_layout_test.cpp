// The journal on the layouts a player's disks come in. Here every disk is its own mount point
// (a floppy, a USB stick, a partition), so that the journal beside it is on another file
// system: its old files are kept as copies, and a rollback that cannot bring one back keeps
// the journal and says so, rather than lose the file.
#include "tests/support/files.h"
#include "tests/support/mounts.h"
#include "tests/support/run.h"
#include "tests/support/tree.h"
#include "tools/proof/user.h"
#include "tools/proof/world.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

namespace {

using namespace proof;
using tree = std::map<std::string, std::string>;

struct layout_case {
    operation op;
    bool kzp35;
};

std::vector<layout_case> all_cases() {
    std::vector<layout_case> cases;
    for (const bool kzp35 : {false, true})
        for (const operation op : all_operations) cases.push_back({op, kzp35});
    return cases;
}

// The operations that wait for a key between changes to their disks: the floppy ones.
std::vector<layout_case> floppy_cases() {
    std::vector<layout_case> cases;
    for (const bool kzp35 : {false, true})
        for (const operation op : {operation::floppy_install, operation::floppy_switch})
            cases.push_back({op, kzp35});
    return cases;
}

std::string case_name(const ::testing::TestParamInfo<layout_case> &p) {
    return std::string(operation_name(p.param.op)) + (p.param.kzp35 ? "_Kzp35" : "_Kzp");
}

const std::string &binary(bool kzp35) {
    return kzp35 ? test::kzp35_binary() : test::kzp_binary();
}

// The host folders of the world's disks, as its options name them.
std::vector<std::string> disk_folders(const world &w) {
    std::vector<std::string> dirs;
    const std::vector<std::string> options = w.options();
    for (std::size_t i = 0; i + 1 < options.size(); ++i) {
        if (options[i] != "--floppy" && options[i] != "--fixed") continue;
        const std::string &disks = options[i + 1];
        for (std::size_t start = 2; start <= disks.size();) {
            const std::size_t comma = std::min(disks.find(',', start), disks.size());
            dirs.push_back(disks.substr(start, comma - start));
            start = comma + 1;
        }
    }
    return dirs;
}

bool in_journal(const std::string &path) {
    return path.find(".kzp~journal/") != std::string::npos;
}

// Empty when every file the disks held before the run is where it was or kept, byte for
// byte, in a journal; else the files that are neither.
std::string lost_files(const tree &before, const tree &now) {
    std::multiset<std::string> kept;
    for (const auto &[path, bytes] : now)
        if (in_journal(path)) kept.insert(bytes);
    std::string lost;
    for (const auto &[path, bytes] : before) {
        if (path.back() == '/' || in_journal(path)) continue;
        const auto found = now.find(path);
        if (found != now.end() && found->second == bytes) continue;
        if (kept.count(bytes) == 0) lost += path + "\n";
    }
    return lost;
}

bool has_journal(const tree &t) {
    return std::any_of(t.begin(), t.end(), [](const auto &e) { return in_journal(e.first); });
}

std::size_t lines_in(const std::string &text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class OwnMountPoint : public ::testing::TestWithParam<layout_case> {
  protected:
    void SetUp() override {
        w_ = make_world(GetParam().op, GetParam().kzp35, dir_ / "pc");
        std::string error;
        if (!test::mount_each(disk_folders(w_), mounts_, error)) GTEST_SKIP() << error;
        before_ = test::snapshot(w_.root);
    }

    // The accesses of a whole run, from a copy of the world on the common file system.
    std::size_t accesses_of_good_run() {
        const world traced = make_world(GetParam().op, GetParam().kzp35, dir_ / "traced");
        run_as_user(traced, binary(GetParam().kzp35), {"--trace", dir_ / "trace.txt"},
                    dialog_plan::none);
        std::ifstream in(dir_ / "trace.txt");
        std::size_t count = 0;
        for (std::string line; std::getline(in, line);) ++count;
        return count;
    }

    outcome next_start() const {
        std::vector<std::string> options = w_.options();
        options.insert(options.end(), {"--keys", ""});
        return run_batch(binary(GetParam().kzp35), options);
    }

    // A rollback that cannot bring a kept file back across the file systems refuses with one
    // line naming it and why, keeps its journal and loses nothing; every later start refuses
    // the same way and changes nothing.
    void expect_refused_and_kept(const outcome &refused) const {
        EXPECT_EQ(refused.status, 2) << refused.err;
        EXPECT_EQ(lines_in(refused.err), 1u) << refused.err;
        EXPECT_NE(refused.err.find("cannot put back " + w_.root), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("cross-device"), std::string::npos) << refused.err;
        const tree left = test::snapshot(w_.root);
        EXPECT_TRUE(has_journal(left));
        EXPECT_EQ(lost_files(before_, left), "");
        const outcome again = next_start();
        EXPECT_EQ(again.status, 2) << again.err;
        EXPECT_EQ(test::tree_changes(left, test::snapshot(w_.root)), "");
    }

    test::temp_dir dir_;
    world w_;
    std::vector<std::unique_ptr<test::own_mount>> mounts_;
    tree before_;
};

INSTANTIATE_TEST_SUITE_P(Operations, OwnMountPoint, ::testing::ValuesIn(all_cases()), case_name);

class OwnMountPointAtAWait : public OwnMountPoint {};

INSTANTIATE_TEST_SUITE_P(FloppyOperations, OwnMountPointAtAWait,
                         ::testing::ValuesIn(floppy_cases()), case_name);

// Killed near its end (a power cut), the run is rolled back by the next start.
TEST_P(OwnMountPoint, AKillNearTheEndLosesNothing) {
    const std::size_t accesses = accesses_of_good_run();
    ASSERT_GT(accesses, 2u);
    const run_report cut =
        run_as_user(w_, binary(GetParam().kzp35), {"--stop-at", std::to_string(accesses - 1)},
                    dialog_plan::none);
    ASSERT_EQ(cut.end.status, 128 + SIGKILL);
    expect_refused_and_kept(next_start());
}

// Ended at its last wait before the final report (its events run out, or Ctrl-C), where it has
// changed its disks, the run is rolled back at once.
TEST_P(OwnMountPointAtAWait, AnEndAtTheLastWaitLosesNothing) {
    const world good = make_world(GetParam().op, GetParam().kzp35, dir_ / "good");
    const run_report whole = run_as_user(good, binary(GetParam().kzp35), {}, dialog_plan::none);
    ASSERT_TRUE(whole.finished);
    for (const int signal : {0, SIGINT}) {
        SCOPED_TRACE(signal == 0 ? "events ran out" : "SIGINT");
        session run(binary(GetParam().kzp35), w_.options());
        user u;
        u.w = &w_;
        screen s;
        int waits = 0;
        while (run.next(s)) {
            if (s.leaving) continue;
            if (++waits == whole.waits - 1) {
                if (signal != 0) kill(run.pid(), signal);
                break;
            }
            run.send(u.respond(s));
        }
        expect_refused_and_kept(run.finish());
        if (HasFailure()) return;
    }
}

} // namespace

// Disks whose host paths hold the bytes a log line is made of: a run cut near its end is
// rolled back whole by the next start, however its journal had to write their names.
struct odd_path {
    const char *name;
    const char *folder;
};

constexpr odd_path odd_paths[] = {
    {"Newline", "pc\nline"},
    {"Tab", "pc\tK\t1\t=\tx"},
    {"Backslash", "pc\\n\\"},
};

class OddDiskPath : public ::testing::TestWithParam<odd_path> {};

INSTANTIATE_TEST_SUITE_P(Folders, OddDiskPath, ::testing::ValuesIn(odd_paths),
                         [](const ::testing::TestParamInfo<odd_path> &p) { return p.param.name; });

TEST_P(OddDiskPath, ACutRunIsRolledBackWhole) {
    test::temp_dir dir;
    const world traced = make_world(operation::floppy_install, false, dir / "traced");
    run_as_user(traced, test::kzp_binary(), {"--trace", dir / "trace.txt"}, dialog_plan::none);
    std::size_t accesses = 0;
    std::ifstream in(dir / "trace.txt");
    for (std::string line; std::getline(in, line);) ++accesses;
    ASSERT_GT(accesses, 2u);
    const world w = make_world(operation::floppy_install, false, dir / GetParam().folder);
    const tree before = test::snapshot(w.root);
    const run_report cut = run_as_user(
        w, test::kzp_binary(), {"--stop-at", std::to_string(accesses - 1)}, dialog_plan::none);
    ASSERT_EQ(cut.end.status, 128 + SIGKILL);
    std::vector<std::string> options = w.options();
    options.insert(options.end(), {"--keys", ""});
    const outcome next = run_batch(test::kzp_binary(), options);
    EXPECT_EQ(next.status, 3) << next.err;
    EXPECT_NE(next.err.find("rolled back"), std::string::npos) << next.err;
    EXPECT_EQ(test::tree_changes(before, test::snapshot(w.root)), "");
}
