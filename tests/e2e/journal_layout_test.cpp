// The journal on the layouts a player's disks come in: every disk its own mount point (a
// floppy, a USB stick, a partition: a tmpfs, or a loop-mounted vfat image, which has no hard
// links), so that the journal beside it lies on another file system and keeps copies; a user who is
// not root, whose disk folder turns read-only; and disk paths holding the bytes a log line is made
// of. However the rollback has to bring the files back, it brings them all or keeps the journal and
// says why: no file is lost.
#include "tests/support/files.h"
#include "tests/support/host_calls.h"
#include "tests/support/images.h"
#include "tests/support/mounts.h"
#include "tests/support/run.h"
#include "tests/support/tree.h"
#include "tools/proof/user.h"
#include "tools/proof/world.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <sys/mount.h>
#include <unistd.h>

namespace {

using namespace proof;
using tree = std::map<std::string, std::string>;

struct layout_case {
    operation op;
    bool kzp35;
    test::mount_kind fs = test::mount_kind::tmpfs; // where each disk is its own mount point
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

// The cases on each file system a disk of its own may have.
std::vector<layout_case> on_each_file_system(std::vector<layout_case> cases) {
    std::vector<layout_case> all;
    for (const test::mount_kind fs : {test::mount_kind::tmpfs, test::mount_kind::vfat})
        for (layout_case c : cases) {
            c.fs = fs;
            all.push_back(c);
        }
    return all;
}

std::string mount_case_name(const ::testing::TestParamInfo<layout_case> &p) {
    return case_name(p) + "_" + test::mount_kind_name(p.param.fs);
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

// The disk accesses of a whole run of the operation, on a world of its own under dir.
std::size_t accesses_of_good_run(const layout_case &c, const std::string &dir) {
    const world traced = make_world(c.op, c.kzp35, dir + "/traced");
    run_as_user(traced, binary(c.kzp35), {"--trace", dir + "/trace.txt"}, dialog_plan::none);
    std::ifstream in(dir + "/trace.txt");
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);) ++count;
    return count;
}

// A start of the PC on the world's disks that presses no key, through wrapper when given.
outcome next_start(const world &w, const std::vector<std::string> &wrapper = {}) {
    std::vector<std::string> args(wrapper.empty() ? wrapper.begin() : wrapper.begin() + 1,
                                  wrapper.end());
    if (!wrapper.empty()) args.push_back(binary(w.kzp35));
    const std::vector<std::string> own = w.options();
    args.insert(args.end(), own.begin(), own.end());
    args.insert(args.end(), {"--keys", ""});
    return run_batch(wrapper.empty() ? binary(w.kzp35) : wrapper.front(), args);
}

// The run was rolled back whole, with the status the way it ended gives.
void expect_rolled_back(const outcome &end, int status, const tree &before, const world &w) {
    EXPECT_EQ(end.status, status) << end.err;
    EXPECT_NE(end.err.find("rolled back"), std::string::npos) << end.err;
    EXPECT_EQ(test::tree_changes(before, test::snapshot(w.root)), "");
}

// The rollback stopped at a file the disk would not take back, for the reason given: one
// line names the file and the reason, the journal stays, and nothing is lost; a start while
// the reason holds refuses the same way and changes nothing.
void expect_kept(const outcome &refused, const std::string &reason, const tree &before,
                 const world &w, const std::vector<std::string> &wrapper = {}) {
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_EQ(lines_in(refused.err), 1u) << refused.err;
    EXPECT_NE(refused.err.find("cannot put back " + w.root), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find(reason), std::string::npos) << refused.err;
    const tree left = test::snapshot(w.root);
    EXPECT_TRUE(has_journal(left));
    EXPECT_EQ(lost_files(before, left), "");
    const outcome again = next_start(w, wrapper);
    EXPECT_EQ(again.status, 2) << again.err;
    EXPECT_EQ(test::tree_changes(left, test::snapshot(w.root)), "");
}

// Answers the run as a user would up to its wait number stop (from 1), and leaves it waiting
// there; false when it ends before.
bool answer_until_wait(session &run, const world &w, int stop) {
    user u;
    u.w = &w;
    screen s;
    int waits = 0;
    while (run.next(s)) {
        if (s.leaving) continue;
        if (++waits == stop) return true;
        run.send(u.respond(s));
    }
    return false;
}

class OwnMountPoint : public ::testing::TestWithParam<layout_case> {
  protected:
    void SetUp() override {
        w_ = make_world(GetParam().op, GetParam().kzp35, dir_ / "pc");
        std::string error;
        // Each the size of a large floppy, so that filling one up is quick.
        if (!test::mount_each(disk_folders(w_), GetParam().fs, 4 << 20, mounts_, error))
            GTEST_SKIP() << error;
        before_ = test::snapshot(w_.root);
    }

    // Runs the operation as a user would and kills it at its last disk access but one.
    void cut_near_the_end() {
        const std::size_t accesses = accesses_of_good_run(GetParam(), dir_.path());
        ASSERT_GT(accesses, 2u);
        const run_report cut =
            run_as_user(w_, binary(GetParam().kzp35), {"--stop-at", std::to_string(accesses - 1)},
                        dialog_plan::none);
        ASSERT_EQ(cut.end.status, 128 + SIGKILL);
        ASSERT_NE(test::tree_changes(before_, test::snapshot(w_.root)), "");
    }

    test::temp_dir dir_;
    world w_;
    std::vector<std::unique_ptr<test::own_mount>> mounts_;
    tree before_;
};

INSTANTIATE_TEST_SUITE_P(Operations, OwnMountPoint,
                         ::testing::ValuesIn(on_each_file_system(all_cases())), mount_case_name);

class OwnMountPointAtAWait : public OwnMountPoint {};

INSTANTIATE_TEST_SUITE_P(FloppyOperations, OwnMountPointAtAWait,
                         ::testing::ValuesIn(on_each_file_system(floppy_cases())), mount_case_name);

// Killed near its end (a power cut), the run is rolled back whole by the next start, its
// copies brought back across the file systems; then the operation goes through.
TEST_P(OwnMountPoint, AKillNearTheEndIsRolledBackWhole) {
    cut_near_the_end();
    if (HasFatalFailure()) return;
    expect_rolled_back(next_start(w_), 3, before_, w_);
    EXPECT_TRUE(run_as_user(w_, binary(GetParam().kzp35), {}, dialog_plan::none).finished);
}

// A disk filled up after the cut: the rollback first removes what the run made, and a hard
// install's sets, made on C:, give back the room its old files need; elsewhere the disk cannot
// take its old files back, and the journal stays until the player frees room, when the start
// after that rolls the run back whole.
TEST_P(OwnMountPoint, ADiskFilledAfterTheCutTakesItsOldFilesBackOnceItHasRoom) {
    cut_near_the_end();
    if (HasFatalFailure()) return;
    for (const std::string &disk : disk_folders(w_)) test::fill_up(disk, "FILLER.BIN");
    tree full_before = before_;
    for (const auto &[path, bytes] : test::snapshot(w_.root))
        if (path.find("FILLER.BIN") != std::string::npos) full_before[path] = bytes;
    const bool makes_room = GetParam().op == operation::hard_install_from_floppy ||
                            GetParam().op == operation::hard_install_from_hard;
    if (makes_room) {
        expect_rolled_back(next_start(w_), 3, full_before, w_);
        return;
    }
    expect_kept(next_start(w_), "No space left on device", full_before, w_);
    for (const std::string &disk : disk_folders(w_)) std::filesystem::remove(disk + "/FILLER.BIN");
    expect_rolled_back(next_start(w_), 3, before_, w_);
}

// Ended at its last wait before the final report (its events run out, or Ctrl-C), where it has
// changed its disks, the run is rolled back at once.
TEST_P(OwnMountPointAtAWait, AnEndAtTheLastWaitIsRolledBackWhole) {
    const world good = make_world(GetParam().op, GetParam().kzp35, dir_ / "good");
    const run_report whole = run_as_user(good, binary(GetParam().kzp35), {}, dialog_plan::none);
    ASSERT_TRUE(whole.finished);
    for (const int signal : {0, SIGINT}) {
        SCOPED_TRACE(signal == 0 ? "events ran out" : "SIGINT");
        session run(binary(GetParam().kzp35), w_.options());
        ASSERT_TRUE(answer_until_wait(run, w_, whole.waits - 1));
        ASSERT_NE(test::tree_changes(before_, test::snapshot(w_.root)), "");
        if (signal != 0) kill(run.pid(), signal);
        expect_rolled_back(run.finish(), signal == 0 ? 3 : 128 + signal, before_, w_);
        if (HasFailure()) return;
    }
}

// A rollback across the file systems killed at a host call (the power going again) is taken
// up by the start after it, which rolls the run back whole. KZP_EVERY_KILL=1 tries every
// call of the rollback (make faults), make test a few of each kind.
TEST_P(OwnMountPoint, AKillInTheRollbackIsTakenUpByTheNextStart) {
    if (!test::strace_works()) GTEST_SKIP() << "strace cannot trace here";
    cut_near_the_end();
    if (HasFatalFailure()) return;
    const std::string log = dir_ / "strace.txt";
    // The leak check of a sanitizer build cannot run under a tracer.
    const std::vector<std::string> strace = {"strace", "-E", "ASAN_OPTIONS=detect_leaks=0", "-f"};
    std::vector<std::string> counting = strace;
    counting.insert(counting.end(), {"-o", log, "-e", "trace=" + test::changing_calls_list()});
    expect_rolled_back(next_start(w_, counting), 3, before_, w_);
    const std::map<std::string, int> counts = test::host_call_counts(log);
    const bool every = std::getenv("KZP_EVERY_KILL") != nullptr;
    for (const auto &[call, count] : counts) {
        const int step = every ? 1 : std::max(1, count / 3);
        for (int n = (step + 1) / 2; n <= count; n += step) {
            SCOPED_TRACE("rollback killed at " + call + " " + std::to_string(n) + " of " +
                         std::to_string(count));
            cut_near_the_end();
            if (HasFatalFailure()) return;
            std::vector<std::string> killing = strace;
            killing.insert(killing.end(),
                           {"-o", "/dev/null", "-e", "trace=" + call, "-e",
                            "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(n)});
            next_start(w_, killing);
            const outcome after = next_start(w_);
            EXPECT_EQ(after.status, 3) << after.err;
            ASSERT_EQ(test::tree_changes(before_, test::snapshot(w_.root)), "");
        }
    }
}

// A player who is not root, whose disk folders turn read-only after a cut: the rollback cannot
// put the old files back, keeps the journal and says why; once the folders take changes again
// the next start rolls the run back whole.
class NotRoot : public ::testing::TestWithParam<layout_case> {};

INSTANTIATE_TEST_SUITE_P(Operations, NotRoot, ::testing::ValuesIn(all_cases()), case_name);

// Sets or clears the write bits of every folder of the disks.
void set_folders_writable(const std::vector<std::string> &disks, bool writable) {
    namespace fs = std::filesystem;
    const fs::perms bits =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const auto opt = writable ? fs::perm_options::add : fs::perm_options::remove;
    for (const std::string &disk : disks) {
        fs::permissions(disk, writable ? fs::perms::owner_write : bits, opt);
        for (const auto &e : fs::recursive_directory_iterator(disk))
            if (e.is_directory())
                fs::permissions(e.path(), writable ? fs::perms::owner_write : bits, opt);
    }
}

TEST_P(NotRoot, AFolderTurnedReadOnlyKeepsTheJournalUntilItTakesChangesAgain) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the player as another user";
    test::temp_dir dir;
    const std::vector<std::string> player = {"setpriv", "--reuid=65534", "--regid=65534",
                                             "--clear-groups", "--"};
    const std::size_t accesses = accesses_of_good_run(GetParam(), dir.path());
    ASSERT_GT(accesses, 2u);
    const world w = make_world(GetParam().op, GetParam().kzp35, dir / "pc");
    const tree before = test::snapshot(w.root);
    const run_report cut =
        run_as_user(w, binary(GetParam().kzp35), {"--stop-at", std::to_string(accesses - 1)},
                    dialog_plan::none);
    ASSERT_EQ(cut.end.status, 128 + SIGKILL);
    ASSERT_NE(test::tree_changes(before, test::snapshot(w.root)), "");
    // The folders and what the cut left in them, the journals too, are the player's.
    ASSERT_EQ(std::system(("chown -R 65534:65534 '" + dir.path() + "'").c_str()), 0);
    set_folders_writable(disk_folders(w), false);
    expect_kept(next_start(w, player), "Permission denied", before, w, player);
    set_folders_writable(disk_folders(w), true);
    expect_rolled_back(next_start(w, player), 3, before, w);
}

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
    const std::size_t accesses =
        accesses_of_good_run({operation::floppy_install, false}, dir.path());
    ASSERT_GT(accesses, 2u);
    const world w = make_world(operation::floppy_install, false, dir / GetParam().folder);
    const tree before = test::snapshot(w.root);
    const run_report cut = run_as_user(
        w, test::kzp_binary(), {"--stop-at", std::to_string(accesses - 1)}, dialog_plan::none);
    ASSERT_EQ(cut.end.status, 128 + SIGKILL);
    expect_rolled_back(next_start(w), 3, before, w);
}

} // namespace

// A game folder the player reached through a link inside C: (the game kept elsewhere on the
// disk, a link at \BELKORA): the journal names the paths the link leads to, so a run cut near
// its end is rolled back whole, and the next run goes through.
TEST(LinkInsideTheDisk, ACutRunThroughALinkedFolderIsRolledBackWhole) {
    for (const operation op : {operation::hard_install_from_hard, operation::hard_switch}) {
        SCOPED_TRACE(operation_name(op));
        test::temp_dir dir;
        const layout_case c{op, false};
        const std::size_t accesses = accesses_of_good_run(c, dir.path());
        ASSERT_GT(accesses, 2u);
        const world w = make_world(op, false, dir / "pc");
        std::filesystem::create_directories(w.hard.c + "/GAMES");
        std::filesystem::rename(w.hard.c + "/BELKORA", w.hard.c + "/GAMES/BELKORA");
        std::filesystem::create_directory_symlink("GAMES/BELKORA", w.hard.c + "/BELKORA");
        const tree before = test::snapshot(w.root);
        const run_report cut = run_as_user(
            w, test::kzp_binary(), {"--stop-at", std::to_string(accesses - 1)}, dialog_plan::none);
        ASSERT_EQ(cut.end.status, 128 + SIGKILL);
        ASSERT_NE(test::tree_changes(before, test::snapshot(w.root)), "");
        expect_rolled_back(next_start(w), 3, before, w);
        EXPECT_TRUE(run_as_user(w, test::kzp_binary(), {}, dialog_plan::none).finished);
    }
}

// A write-protected floppy image in a folder on a read-only mount (a CD, a share mounted
// read-only): the folder takes no lock file, so the image is locked on itself, and the run
// starts; without --protect it is refused, as it could not be replaced.
TEST(ReadOnlyMount, AProtectedImageThereIsLockedOnItself) {
    test::temp_dir dir;
    const std::string shelf = dir / "shelf";
    test::write_file(dir / "disk/KZP.EXE", "the installer");
    test::make_dir(shelf);
    test::own_mount mounted(shelf, test::mount_kind::tmpfs, 4 << 20);
    if (!mounted.ok()) GTEST_SKIP() << mounted.error();
    test::pack_image(shelf + "/install.img", dir / "disk");
    ASSERT_EQ(mount(nullptr, shelf.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    const tree before = test::snapshot(shelf);
    const outcome with = run_batch(test::kzp_binary(), {"--floppy", "A:" + shelf + "/install.img",
                                                        "--protect", "A:1", "--keys", ""});
    EXPECT_EQ(with.status, 3) << with.err;
    const outcome without =
        run_batch(test::kzp_binary(), {"--floppy", "A:" + shelf + "/install.img", "--keys", ""});
    EXPECT_EQ(without.status, 2);
    EXPECT_NE(without.err.find("its folder is not writable"), std::string::npos) << without.err;
    EXPECT_EQ(test::tree_changes(before, test::snapshot(shelf)), "");
}

// Ended at its last wait before the final report while its disks have filled up from outside,
// the run cannot be rolled back at once: it ends with status 2 and one line, the journal kept,
// and the start after the player frees room rolls it back whole.
TEST_P(OwnMountPointAtAWait, AnEndOnDisksFilledFromOutsideKeepsTheJournal) {
    const world good = make_world(GetParam().op, GetParam().kzp35, dir_ / "good");
    const run_report whole = run_as_user(good, binary(GetParam().kzp35), {}, dialog_plan::none);
    ASSERT_TRUE(whole.finished);
    session run(binary(GetParam().kzp35), w_.options());
    ASSERT_TRUE(answer_until_wait(run, w_, whole.waits - 1));
    for (const std::string &disk : disk_folders(w_)) test::fill_up(disk, "FILLER.BIN");
    tree full_before = before_;
    for (const auto &[path, bytes] : test::snapshot(w_.root))
        if (path.find("FILLER.BIN") != std::string::npos) full_before[path] = bytes;
    expect_kept(run.finish(), "No space left on device", full_before, w_);
    for (const std::string &disk : disk_folders(w_)) std::filesystem::remove(disk + "/FILLER.BIN");
    expect_rolled_back(next_start(w_), 3, before_, w_);
}
