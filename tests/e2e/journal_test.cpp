// Every run whole or not at all: each operation in both builds ended at its waits (events
// running out, signals), killed at its disk accesses, and refused where a rollback cannot be
// made safely. The whole PC's folders are compared byte for byte, hidden names included.
#include "tests/support/files.h"
#include "tests/support/host_calls.h"
#include "tests/support/run.h"
#include "tests/support/tree.h"
#include "tools/proof/user.h"
#include "tools/proof/world.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace {

using namespace proof;
using tree = std::map<std::string, std::string>;

struct journal_case {
    operation op;
    bool kzp35;
};

std::vector<journal_case> all_cases() {
    std::vector<journal_case> cases;
    for (const bool kzp35 : {false, true})
        for (const operation op : all_operations) cases.push_back({op, kzp35});
    return cases;
}

const std::string &binary(bool kzp35) {
    return kzp35 ? test::kzp35_binary() : test::kzp_binary();
}

// How a run is made to end at a wait: its events run out, or a signal comes.
struct ending {
    const char *name;
    int signal; // 0: the events run out
    int status;
};
constexpr ending endings[] = {
    {"events ran out", 0, 3},
    {"SIGINT", SIGINT, 128 + SIGINT},
    {"SIGTERM", SIGTERM, 128 + SIGTERM},
    {"SIGHUP", SIGHUP, 128 + SIGHUP},
};

struct stopped {
    outcome end;
    bool at_finish = false; // the wait it ended at was the operation's final report
    bool reached = false;   // the run got as far as that wait
};

// Runs the operation as a user would until wait number stop (from 1), and ends it there.
stopped stop_at_wait(const world &w, int stop, const ending &how) {
    session run(binary(w.kzp35), w.options());
    user u;
    u.w = &w;
    stopped r;
    screen s;
    int waits = 0;
    while (run.next(s)) {
        if (s.leaving) continue;
        if (++waits == stop) {
            r.reached = true;
            r.at_finish = s.contains("We are finished");
            if (how.signal != 0) kill(run.pid(), how.signal);
            break;
        }
        run.send(u.respond(s));
    }
    r.end = run.finish();
    return r;
}

// The waits of a whole run of the operation, the final report last.
int waits_of_good_run(operation op, bool kzp35) {
    test::temp_dir dir;
    const world w = make_world(op, kzp35, dir.path());
    const run_report good = run_as_user(w, binary(kzp35), {}, dialog_plan::none);
    EXPECT_TRUE(good.finished);
    return good.waits;
}

class Journal : public ::testing::TestWithParam<journal_case> {
  protected:
    const journal_case &c() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Operations, Journal, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<journal_case> &p) {
                             return std::string(operation_name(p.param.op)) +
                                    (p.param.kzp35 ? "_Kzp35" : "_Kzp");
                         });

// Ended at any wait before its final report, in any of the ways a process can still act on,
// the run leaves every disk as it was; the next run then goes through.
TEST_P(Journal, AnEndAtAWaitBeforeTheFinalReportPutsEveryDiskBack) {
    const int waits = waits_of_good_run(c().op, c().kzp35);
    test::temp_dir dir;
    const world w = make_world(c().op, c().kzp35, dir.path());
    const tree before = test::snapshot(w.root);
    for (int stop = 1; stop < waits; ++stop) {
        for (const ending &how : endings) {
            SCOPED_TRACE(std::string(how.name) + " at wait " + std::to_string(stop));
            const stopped r = stop_at_wait(w, stop, how);
            ASSERT_TRUE(r.reached);
            ASSERT_FALSE(r.at_finish);
            EXPECT_EQ(r.end.status, how.status) << r.end.err;
            ASSERT_EQ(test::tree_changes(before, test::snapshot(w.root)), "");
        }
    }
    EXPECT_TRUE(run_as_user(w, binary(c().kzp35), {}, dialog_plan::none).finished);
}

// At the final report the operation is done: a signal there keeps what it did.
TEST_P(Journal, ASignalAtTheFinalReportKeepsTheFinishedRun) {
    test::temp_dir good_dir;
    const world good = make_world(c().op, c().kzp35, good_dir.path());
    const run_report whole = run_as_user(good, binary(c().kzp35), {}, dialog_plan::none);
    ASSERT_TRUE(whole.finished);
    for (const ending &how : endings) {
        SCOPED_TRACE(how.name);
        test::temp_dir dir;
        const world w = make_world(c().op, c().kzp35, dir.path());
        const stopped r = stop_at_wait(w, whole.waits, how);
        ASSERT_TRUE(r.at_finish);
        EXPECT_EQ(r.end.status, how.status);
        EXPECT_EQ(test::tree_changes(test::snapshot(good.root), test::snapshot(w.root)), "");
    }
}

// Runs the operation as a user would, its program started by another (wrapper, with its own
// options first); at_wait, when given, is called at each wait with its number and the run.
run_report run_wrapped(const world &w, const std::string &wrapper, std::vector<std::string> options,
                       const std::function<void(int, session &)> &at_wait = {}) {
    options.push_back(binary(w.kzp35));
    const std::vector<std::string> own = w.options();
    options.insert(options.end(), own.begin(), own.end());
    session run(wrapper, options);
    user u;
    u.w = &w;
    run_report report;
    screen s;
    while (run.next(s)) {
        if (s.leaving) continue;
        if (at_wait) at_wait(++report.waits, run);
        run.send(u.respond(s));
    }
    report.end = run.finish();
    report.finished = u.saw_finished;
    return report;
}

// A run started with SIGHUP ignored (under nohup) is not ended by one: it goes on to the end
// and keeps what it did.
TEST(IgnoredSignals, ARunUnderNohupGoesOnPastSIGHUP) {
    test::temp_dir good_dir;
    const world good = make_world(operation::floppy_install, false, good_dir.path());
    ASSERT_TRUE(run_as_user(good, test::kzp_binary(), {}, dialog_plan::none).finished);
    test::temp_dir dir;
    const world w = make_world(operation::floppy_install, false, dir.path());
    int waits = 0;
    const run_report r = run_wrapped(w, "nohup", {}, [&](int n, session &run) {
        waits = n;
        if (n == 2) kill(run.pid(), SIGHUP);
    });
    EXPECT_GT(waits, 2);
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.end.status, 0);
    EXPECT_EQ(test::tree_changes(test::snapshot(good.root), test::snapshot(w.root)), "");
}

std::vector<int> accesses_of_good_run(const world &w, const std::string &trace) {
    run_as_user(w, binary(w.kzp35), {"--trace", trace}, dialog_plan::none);
    std::vector<int> numbers;
    std::ifstream in(trace);
    int n = 0;
    std::string rest;
    while (in >> n && std::getline(in, rest)) numbers.push_back(n);
    return numbers;
}

// A kill at a disk access (as a power cut) is rolled back by the next run before the installer
// starts; then the operation goes through. KZP_EVERY_KILL=1 tries every access (make faults).
TEST_P(Journal, AKillAtADiskAccessIsRolledBackByTheNextRun) {
    test::temp_dir dir;
    std::vector<int> points;
    {
        const world traced = make_world(c().op, c().kzp35, dir / "traced");
        points = accesses_of_good_run(traced, dir / "trace.txt");
    }
    ASSERT_FALSE(points.empty());
    const bool every = std::getenv("KZP_EVERY_KILL") != nullptr;
    const std::size_t step = every ? 1 : std::max<std::size_t>(1, points.size() / 6);
    const world w = make_world(c().op, c().kzp35, dir / "pc");
    const tree before = test::snapshot(w.root);
    for (std::size_t i = step / 2; i < points.size(); i += step) {
        SCOPED_TRACE("killed at access " + std::to_string(points[i]));
        const run_report cut = run_as_user(
            w, binary(c().kzp35), {"--stop-at", std::to_string(points[i])}, dialog_plan::none);
        ASSERT_EQ(cut.end.status, 128 + SIGKILL);
        std::vector<std::string> first = w.options();
        first.insert(first.end(), {"--keys", ""});
        const outcome next = run_batch(binary(c().kzp35), first);
        EXPECT_EQ(next.status, 3) << next.err;
        ASSERT_EQ(test::tree_changes(before, test::snapshot(w.root)), "");
    }
    EXPECT_TRUE(run_as_user(w, binary(c().kzp35), {}, dialog_plan::none).finished);
}

// How many calls of each kind that changes a disk or a journal a whole run of the operation
// makes.
std::map<std::string, int> host_calls_of_good_run(const world &w, const std::string &log) {
    EXPECT_TRUE(
        run_wrapped(w, "strace", {"-f", "-o", log, "-e", "trace=" + test::changing_calls_list()})
            .finished);
    return test::host_call_counts(log);
}

// A kill between the host calls of one disk access (a power cut in the middle of a create, a
// rename or a journal note), at the n-th call of each kind that changes a disk or a journal,
// leaves the run whole or not at all once the next run has started: rolled back, hidden files
// included, or, from the commit on, finished. KZP_EVERY_KILL=1 tries every call (make
// faults), make test a few of each kind.
TEST_P(Journal, AKillBetweenTheHostCallsOfAnAccessLeavesTheRunWholeOrNotAtAll) {
    if (!test::strace_works()) GTEST_SKIP() << "strace cannot trace here";
    test::temp_dir dir;
    std::map<std::string, int> counts;
    tree finished;
    {
        const world traced = make_world(c().op, c().kzp35, dir / "traced");
        counts = host_calls_of_good_run(traced, dir / "strace.txt");
        finished = test::snapshot(traced.root);
    }
    const bool every = std::getenv("KZP_EVERY_KILL") != nullptr;
    const std::string root = dir / "pc";
    world w = make_world(c().op, c().kzp35, root);
    const tree before = test::snapshot(w.root);
    for (const auto &[call, count] : counts) {
        const int step = every ? 1 : std::max(1, count / 4);
        for (int n = (step + 1) / 2; n <= count; n += step) {
            SCOPED_TRACE("killed at " + call + " " + std::to_string(n) + " of " +
                         std::to_string(count));
            const std::string inject =
                "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(n);
            // A run may make a call or two fewer than the counted one (a listing kept from an
            // earlier wait): one that reaches its end unkilled must leave the run whole.
            run_wrapped(w, "strace",
                        {"-f", "-o", "/dev/null", "-e", "trace=" + call, "-e", inject});
            std::vector<std::string> first = w.options();
            first.insert(first.end(), {"--keys", ""});
            const outcome next = run_batch(binary(c().kzp35), first);
            EXPECT_EQ(next.status, 3) << next.err;
            const tree now = test::snapshot(w.root);
            const std::string changes = test::tree_changes(before, now);
            if (changes.empty()) continue;
            ASSERT_EQ(test::tree_changes(finished, now), "") << "not as before either:\n"
                                                             << changes;
            // The run had finished: the next kill starts from the folders as they were.
            std::filesystem::remove_all(root);
            w = make_world(c().op, c().kzp35, root);
        }
    }
    EXPECT_TRUE(run_as_user(w, binary(c().kzp35), {}, dialog_plan::none).finished);
}

// The floppy install cut where it has changed every disk it goes to, and what the next runs
// make of its journals.
class JournalAfterACut : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        const world traced = make_world(operation::floppy_install, GetParam(), dir_ / "traced");
        const std::vector<int> points = accesses_of_good_run(traced, dir_ / "trace.txt");
        ASSERT_GT(points.size(), 2u);
        w_ = make_world(operation::floppy_install, GetParam(), dir_ / "pc");
        before_ = test::snapshot(w_.root);
        const run_report cut =
            run_as_user(w_, binary(GetParam()), {"--stop-at", std::to_string(points.size() - 1)},
                        dialog_plan::none);
        ASSERT_EQ(cut.end.status, 128 + SIGKILL);
        cut_ = test::snapshot(w_.root);
    }

    outcome next_run(const std::vector<std::string> &options) const {
        std::vector<std::string> all = options;
        all.insert(all.end(), {"--keys", ""});
        return run_batch(binary(GetParam()), all);
    }

    // The journals the cut left, beside each disk.
    std::vector<std::string> journals() const {
        std::vector<std::string> found;
        const auto beside = std::filesystem::path(w_.floppies.install).parent_path();
        for (const auto &e : std::filesystem::directory_iterator(beside))
            if (e.path().filename().string().find(".kzp~journal") != std::string::npos)
                found.push_back(e.path().string());
        return found;
    }
    test::temp_dir dir_;
    world w_;
    tree before_;
    tree cut_;
};

INSTANTIATE_TEST_SUITE_P(Builds, JournalAfterACut, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &p) {
                             return p.param ? "Kzp35" : "Kzp";
                         });

std::size_t lines_in(const std::string &text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// A file the player changed after the cut is never overwritten: the run refuses and names it;
// once the journal is removed by hand the next run starts.
TEST_P(JournalAfterACut, AFileChangedSinceTheCutStopsTheRollback) {
    const std::string played = w_.floppies.games[0] + "/TOP.DAT";
    ASSERT_NE(cut_.find(played.substr(w_.root.size() + 1)), cut_.end());
    test::write_file(played, "Scores played after the cut");
    const tree changed = test::snapshot(w_.root);
    const outcome refused = next_run(w_.options());
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(lines_in(refused.err), 1u) << refused.err;
    EXPECT_NE(refused.err.find(played + " has changed"), std::string::npos) << refused.err;
    EXPECT_EQ(test::tree_changes(changed, test::snapshot(w_.root)), "");
    for (const std::string &j : journals()) std::filesystem::remove_all(j);
    EXPECT_EQ(next_run(w_.options()).status, 3);
    EXPECT_EQ(test::read_file(played), "Scores played after the cut");
}

// A journal of several disks is rolled back only with all of them given.
TEST_P(JournalAfterACut, ADiskMissingFromTheJournalStopsTheRun) {
    ASSERT_GE(journals().size(), 2u);
    const std::string last_game = w_.floppies.games.back();
    std::string disks = "A:" + w_.floppies.install;
    for (std::size_t i = 0; i + 1 < w_.floppies.games.size(); ++i)
        disks += "," + w_.floppies.games[i];
    const outcome refused = next_run({"--floppy", disks});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(lines_in(refused.err), 1u) << refused.err;
    EXPECT_NE(refused.err.find("needs disk " + last_game), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find(".kzp~journal"), std::string::npos) << refused.err;
    EXPECT_EQ(test::tree_changes(cut_, test::snapshot(w_.root)), "");
    const outcome whole = next_run(w_.options());
    EXPECT_EQ(whole.status, 3);
    EXPECT_NE(whole.err.find("rolled back"), std::string::npos) << whole.err;
    EXPECT_EQ(test::tree_changes(before_, test::snapshot(w_.root)), "");
}

// A rollback cut part-way (the host's power going again) is finished by the next start: here
// the first old file is back in its place already, as the rollback puts it first.
TEST_P(JournalAfterACut, ARollbackCutPartWayIsFinishedByTheNextStart) {
    bool moved = false;
    for (const std::string &j : journals()) {
        std::ifstream log(j + "/log");
        std::string line;
        while (!moved && std::getline(log, line)) {
            // K <kept> <state> <path>: the old file of path, kept in the journal.
            std::vector<std::string> fields;
            std::istringstream split(line);
            for (std::string f; std::getline(split, f, '\t');) fields.push_back(f);
            if (fields.size() != 4 || fields[0] != "K" || fields[1] == "-") continue;
            const std::string beside = j.substr(0, j.rfind('/'));
            const std::string name =
                j.substr(beside.size() + 2, j.find(".kzp~") - beside.size() - 2);
            std::filesystem::rename(j + "/" + fields[1], beside + "/" + name + "/" + fields[3]);
            moved = true;
        }
    }
    ASSERT_TRUE(moved);
    ASSERT_NE(test::tree_changes(before_, test::snapshot(w_.root)), "");
    const outcome next = next_run(w_.options());
    EXPECT_EQ(next.status, 3) << next.err;
    EXPECT_EQ(test::tree_changes(before_, test::snapshot(w_.root)), "");
}

// One run at a time on a disk: a second is refused while the first waits.
TEST_P(JournalAfterACut, ASecondRunOnADiskInUseIsRefused) {
    const outcome settled = next_run(w_.options());
    ASSERT_EQ(settled.status, 3);
    session first(binary(GetParam()), w_.options());
    screen s;
    ASSERT_TRUE(first.next(s));
    const outcome second = next_run({"--fixed", "C:" + w_.floppies.games[0]});
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(lines_in(second.err), 1u) << second.err;
    EXPECT_NE(second.err.find("in use by another run"), std::string::npos) << second.err;
    EXPECT_EQ(first.finish().status, 3);
    EXPECT_EQ(next_run({"--fixed", "C:" + w_.floppies.games[0]}).status, 3);
}

// A journal found inside a disk folder brought from elsewhere may be planted or damaged: one
// whose log names a place outside the disk, or a kept file the journal never makes, is
// refused before anything is touched, outside the disk or in it.
struct planted_log {
    const char *name;
    const char *log;
};

constexpr std::array planted_logs = {
    planted_log{"ParentPath", "K\t-\tnone\t../../x\nN\t*\t../../x\n"},
    planted_log{"AbsolutePath", "K\t-\tnone\t@/x\nN\t*\t@/x\n"},
    planted_log{"DotPart", "K\t-\tnone\t./KZP.EXE\n"},
    planted_log{"EmptyPart", "K\t-\tnone\tSS2//A.DAT\n"},
    planted_log{"ParentInANote", "K\t-\tnone\tKZP.EXE\nN\t*\tSS2/../../../x\n"},
    planted_log{"KeptOutside", "K\t../../../y\tnone\tKZP.EXE\n"},
    planted_log{"KeptNotANumber", "K\tc1x\tnone\tKZP.EXE\n"},
};

class PlantedJournal : public ::testing::TestWithParam<planted_log> {};

INSTANTIATE_TEST_SUITE_P(Logs, PlantedJournal, ::testing::ValuesIn(planted_logs),
                         [](const ::testing::TestParamInfo<planted_log> &p) {
                             return p.param.name;
                         });

TEST_P(PlantedJournal, IsRefusedAndNothingIsTouched) {
    test::temp_dir dir;
    const std::string disk = dir / "pc/disk";
    test::write_file(disk + "/KZP.EXE", "the installer");
    test::write_file(disk + "/SS2/A.DAT", "a scenario");
    test::write_file(dir / "x", "a host file outside the disk");
    test::write_file(dir / "y", "another host file outside the disk");
    std::string log = GetParam().log;
    for (auto at = log.find('@'); at != std::string::npos; at = log.find('@'))
        log.replace(at, 1, dir.path());
    test::write_file(disk + "/.kzp~journal/disks", "999.1.1\n" + disk + "\n");
    test::write_file(disk + "/.kzp~journal/log", log);
    const tree before = test::snapshot(dir.path());
    const outcome refused = run_batch(test::kzp_binary(), {"--fixed", "C:" + disk, "--keys", ""});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(lines_in(refused.err), 1u) << refused.err;
    EXPECT_NE(refused.err.find("names a file outside its disk"), std::string::npos) << refused.err;
    EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
}

} // namespace

// A planted journal whose paths lead through a link in the disk: a log of this build's format
// names paths with the disk's links resolved, so a link on the way is refused, wherever it
// leads; an older log is followed through a link only where the link stays inside the disk.
struct planted_link {
    const char *name;
    bool format_line; // the log begins with this build's format line
    const char *link; // the link sub's target ('@' the test's folder)
    bool refused;
};

constexpr std::array planted_links = {
    planted_link{"OutOfTheDisk", true, "@/elsewhere", true},
    planted_link{"InsideTheDisk", true, "SS2", true},
    planted_link{"OutOfTheDiskInAnOlderLog", false, "@/elsewhere", true},
    planted_link{"InsideTheDiskInAnOlderLog", false, "SS2", false},
};

class PlantedLink : public ::testing::TestWithParam<planted_link> {};

INSTANTIATE_TEST_SUITE_P(Logs, PlantedLink, ::testing::ValuesIn(planted_links),
                         [](const ::testing::TestParamInfo<planted_link> &p) {
                             return p.param.name;
                         });

TEST_P(PlantedLink, IsFollowedOnlyWhereTheJournalWouldHaveWrittenIt) {
    test::temp_dir dir;
    const std::string disk = dir / "pc/disk";
    test::write_file(disk + "/KZP.EXE", "the installer");
    test::write_file(disk + "/SS2/victim.txt", "a file of the disk");
    test::write_file(disk + "/SS2/kept.txt", "the disk's own bytes");
    test::write_file(dir / "elsewhere/victim.txt", "a host file outside the disk");
    test::write_file(dir / "elsewhere/kept.txt", "another host file outside the disk");
    std::string target = GetParam().link;
    if (target[0] == '@') target = dir.path() + target.substr(1);
    std::filesystem::create_directory_symlink(target, disk + "/sub");
    // The planter's bytes, to be put over kept.txt, and victim.txt said to be made by the run.
    test::write_file(disk + "/.kzp~journal/1", "the planter's bytes");
    const std::string lines = "K\t-\tnone\tsub/victim.txt\nN\t*\tsub/victim.txt\n"
                              "K\t1\t=\tsub/kept.txt\nN\t*\tsub/kept.txt\n";
    if (GetParam().format_line)
        test::write_file(disk + "/.kzp~journal/log", "F\t2\nR\t999.1.1\nD\t" + disk + "\n" + lines);
    else {
        test::write_file(disk + "/.kzp~journal/disks", "999.1.1\n" + disk + "\n");
        test::write_file(disk + "/.kzp~journal/log", lines);
    }
    const tree before = test::snapshot(dir.path());
    const outcome start = run_batch(test::kzp_binary(), {"--fixed", "C:" + disk, "--keys", ""});
    EXPECT_EQ(test::read_file(dir / "elsewhere/victim.txt"), "a host file outside the disk");
    EXPECT_EQ(test::read_file(dir / "elsewhere/kept.txt"), "another host file outside the disk");
    if (GetParam().refused) {
        EXPECT_EQ(start.status, 2);
        EXPECT_EQ(lines_in(start.err), 1u) << start.err;
        EXPECT_NE(start.err.find("names a file outside its disk"), std::string::npos) << start.err;
        EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
        return;
    }
    EXPECT_EQ(start.status, 3) << start.err;
    EXPECT_FALSE(test::exists(disk + "/SS2/victim.txt"));
    EXPECT_EQ(test::read_file(disk + "/SS2/kept.txt"), "the planter's bytes");
}

// A planted journal of special files: a log that is a FIFO is no log (nothing to undo), and a
// kept file that is a FIFO is renamed back, never opened; no start waits on either.
TEST(PlantedSpecialFiles, NeverMakeAStartWait) {
    struct special_case {
        const char *name;
        bool log_is_fifo; // else the kept file 1 is one
        int status;
    };
    for (const special_case &c : {special_case{"a FIFO for a log", true, 3},
                                  special_case{"a FIFO for a kept file", false, 3}}) {
        SCOPED_TRACE(c.name);
        test::temp_dir dir;
        const std::string disk = dir / "pc/disk";
        test::write_file(disk + "/KZP.EXE", "the installer");
        test::make_dir(disk + "/.kzp~journal");
        const std::string log = disk + "/.kzp~journal/log";
        if (c.log_is_fifo) {
            ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
        } else {
            ASSERT_EQ(mkfifo((disk + "/.kzp~journal/1").c_str(), 0600), 0);
            test::write_file(log,
                             "F\t2\nR\t999.1.1\nD\t" + disk + "\nK\t1\t=\tPIPE\nN\tnone\tPIPE\n");
        }
        const outcome start =
            run_batch(test::kzp_binary(), {"--fixed", "C:" + disk, "--keys", ""}, 10000);
        EXPECT_FALSE(start.timed_out);
        EXPECT_EQ(start.status, c.status) << start.err;
        EXPECT_EQ(test::read_file(disk + "/KZP.EXE"), "the installer");
    }
}
