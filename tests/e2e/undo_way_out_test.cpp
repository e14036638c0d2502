// The undos of the floppy operations as a user meets them, in both builds: every choice they
// add to the original texts says what its key does next, every prompt of the floppy install's
// undo has a way out that keeps both sets, and where a game disk cannot take its files back, or
// set 1 can be kept neither on the game disks nor in \SS1, the PC rolls the run back before the
// last alert. Each case checks the waits with their choices, the files left byte for byte, the
// status, and the next run's first screen.
#include "tests/support/files.h"
#include "tests/support/floppy_runs.h"
#include "tests/support/game.h"
#include "tests/support/hard_runs.h"
#include "tests/support/mounts.h"
#include "tests/support/run.h"
#include "tests/support/tree.h"
#include "tools/proof/session.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using tree = std::map<std::string, std::string>;

enum class machine {
    floppy,           // the floppy PC before an install
    floppy_large,     // the same with set 1's S1.SSS to S6.SSS larger than set 2's
    floppy_installed, // after it: set 2 on the game disks with new top scores, set 1 in \SS1
};

// What the run leaves.
enum class leaves {
    unchanged,   // every file as before the run
    scores_kept, // as before, but the set in use's kept TOP.DAT is the game's
};

struct undo_case {
    const char *name;
    machine pc;
    std::vector<std::string> options;
    // The game disk i (from 0) given at its prompt is {i} ({L} the last), the installation
    // disk {I}; {GAMES} gives every game disk in turn, {MID} those between the first and the
    // last.
    const char *keys;
    // Each wait as test::alert_step names it, with {0}, {1} and {L} for those disks' prompts;
    // {GAMES} stands for the install's prompts of every game disk, {MID} for the put-back's of
    // those between the first and the last.
    std::vector<const char *> steps;
    leaves left;
    const char *next_first; // what the next run's first wait shows
    // The disk fills at the first write of this file (a DOS path) and stays full: the access is
    // found in the trace of a run that goes through on a PC of its own.
    const char *fills_at = nullptr;
    // The put-back of group 2's disk meets a write fault at its write of S2.SSS, after the
    // install's write of S3.SSS there met one.
    bool put_back_fails = false;
};

void PrintTo(const undo_case &c, std::ostream *os) {
    *os << c.name;
}

// The write fault that ends the install on group 2's disk; "{FAILS}" in a case's steps stands
// for the waits up to its dialog, where it is given up on, and the undo puts that disk back
// at once and asks for group 1's.
constexpr const char *write_fault = "write-fault:write:A:\\S3.SSS";

const undo_case undo_cases[] = {
    // Group 1's disk left as it is (the installation disk put in first, so that the disk
    // holding the rest of set 1 is asked for), the rest of set 1 read, and the installation
    // disk has no room for \SS1: its room alert's choice says that the game disks go back, and
    // they do.
    {"AFullInstallationDiskPutsTheGameDisksBack",
     machine::floppy,
     {"--fault", write_fault, "--free", "A:1=1K"},
     "Enter {0} {1} Esc insert:A:1 Esc {L} {I} Enter Enter {0} Enter",
     {"{FAILS}", "{0} [Leave this disk as it is / Put back original files]",
      "{L} [Put the game disks back instead / Read its original files]",
      "install disk [Put the game disks back instead / Keep original files in \\SS1]",
      "no room [ / Put the game disks back]",
      "not kept [Put every disk back as it was / Put back original files]",
      "{0} [Leave this disk as it is / Put back original files]", "undone [ / Return to DOS]"},
     leaves::unchanged,
     "You are about to install"},
    // The same, and the user asks the PC to put every disk back rather than give the disks
    // again: the run is rolled back before the last alert, which says so.
    {"SetOneNotKeptEndsInARollbackAtTheUsersChoice",
     machine::floppy,
     {"--fault", write_fault, "--free", "A:1=1K"},
     "Enter {0} {1} Esc insert:A:1 Esc {L} {I} Enter Esc Enter",
     {"{FAILS}", "{0} [Leave this disk as it is / Put back original files]",
      "{L} [Put the game disks back instead / Read its original files]",
      "install disk [Put the game disks back instead / Keep original files in \\SS1]",
      "no room [ / Put the game disks back]",
      "not kept [Put every disk back as it was / Put back original files]",
      "rolled back [ / Return to DOS]"},
     leaves::unchanged,
     "You are about to install"},
    // The disk that holds the rest of set 1 left out: the game disks go back instead.
    {"TheRestOfSetOneLeftOutPutsTheGameDisksBack",
     machine::floppy,
     {"--fault", write_fault},
     "Enter {0} {1} Esc insert:A:1 Esc Esc Enter {0} Enter",
     {"{FAILS}", "{0} [Leave this disk as it is / Put back original files]",
      "{L} [Put the game disks back instead / Read its original files]",
      "not kept [Put every disk back as it was / Put back original files]",
      "{0} [Leave this disk as it is / Put back original files]", "undone [ / Return to DOS]"},
     leaves::unchanged,
     "You are about to install"},
    // Cancelled at the installation disk's prompt, group 1's disk left as it is, and then the
    // installation disk is not given to keep set 1: its prompt can be left, and the run ends
    // rolled back, where before it was asked for without end.
    {"TheInstallationDiskLeftAfterACancel",
     machine::floppy,
     {},
     "Enter {GAMES} Esc Esc {MID} Esc Esc Enter",
     {"start install [Cancel the install! / Go ahead with install]", "{GAMES}",
      "install disk [Cancel the install! / Go ahead with install]",
      "{0} [Leave this disk as it is / Put back original files]", "{MID}",
      "install disk [Put the game disks back instead / Keep original files in \\SS1]",
      "not kept [Put every disk back as it was / Put back original files]",
      "rolled back [ / Return to DOS]"},
     leaves::unchanged,
     "You are about to install"},
    // Group 2's disk fills up from outside as the install writes it, and cannot take set 1 back:
    // its room alert's Escape says that every disk goes back as it was, and the PC rolls the run
    // back at once, group 2's disk with it, with no disk asked for again. The installation disk
    // has no room for \SS1, which is never asked for.
    {"AGameDiskFilledFromOutsideHasTheRunRolledBack",
     machine::floppy_large,
     {"--free", "A:1=1K"},
     "Enter {0} {1} Esc Esc Enter",
     {"start install [Cancel the install! / Go ahead with install]",
      "{0} [Cancel the install! / Go ahead with install]",
      "{1} [Cancel the install! / Proceed with install]",
      "copy error: Disk Full. [Quit copying files / ]",
      "no room to put back [Put every disk back as it was / Put back original files]",
      "rolled back [ / Return to DOS]"},
     leaves::unchanged,
     "You are about to install",
     "A:\\S4.SSS"},
    // A put-back that fails on group 2's disk: asked for again, its Escape says that every disk
    // goes back as it was, and the PC rolls the run back at once; \SS1, where a write error
    // stays on a file, is never written.
    {"APutBackThatFailsHasTheRunRolledBack",
     machine::floppy,
     {"--fault", "write-fault:write:A:\\SS1\\S5.SSS:always"},
     "Enter {0} {1} Esc Esc Esc Enter",
     {"{FAILS}", "disk error: Write error [Abort scenario installation / Retry]",
      "{1} [Put every disk back as it was / Put back original files]",
      "rolled back [ / Return to DOS]"},
     leaves::unchanged,
     "You are about to install",
     nullptr,
     true},
    // The same disk given again instead: its put-back goes through the second time, and the
    // other game disk is put back as it would be.
    {"APutBackThatFailsOnceGoesThroughTheSecondTime",
     machine::floppy,
     {},
     "Enter {0} {1} Esc Esc Enter {0} Enter",
     {"{FAILS}", "disk error: Write error [Abort scenario installation / Retry]",
      "{1} [Put every disk back as it was / Put back original files]",
      "{0} [Leave this disk as it is / Put back original files]", "undone [ / Return to DOS]"},
     leaves::unchanged,
     "You are about to install",
     nullptr,
     true},
    // A failed switch away from set 2 puts set 2 back: its choices say so, not "original".
    {"TheSwitchPutsBackTheSetInUse",
     machine::floppy_installed,
     {"--fault", "12:write:A:\\S2.SSS"},
     "Enter {0} {I} Enter {0} {1} Esc {I} {0} {1} Enter",
     {"start switch [Cancel the switch! / Go ahead with switch]",
      "{0} [Cancel the install! / Go ahead with install]",
      "install disk [Cancel the install! / Go ahead with install]",
      "to set 1 [Cancel the install! / Go ahead with install]",
      "{0} [Cancel the install! / Go ahead with install]",
      "{1} [Cancel the install! / Go ahead with install]",
      "disk error: General failure 12 [Abort scenario switch / ]",
      "install disk [Leave the game disks as they are / Put back scenario #2 files]",
      "{0} [Leave this disk as it is / Put back scenario #2 files]",
      "{1} [Leave this disk as it is / Put back scenario #2 files]",
      "switch undone [ / Return to DOS]"},
     leaves::scores_kept,
     "You are about to switch the mission scenarios"},
};

void replace_all(std::string &text, const std::string &token, const std::string &by) {
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at))
        text.replace(at, token.size(), by), at += by.size();
}

test::floppy_pc make_pc(const std::string &root, machine m, bool kzp35) {
    if (m == machine::floppy_installed) {
        test::floppy_pc pc = test::make_installed_floppy_pc(root, kzp35);
        test::play(pc, 2, " won");
        return pc;
    }
    test::floppy_pc pc = test::make_floppy_pc(root, kzp35);
    if (m == machine::floppy_large)
        for (const char *name : {"S1.SSS", "S2.SSS", "S3.SSS", "S4.SSS", "S5.SSS", "S6.SSS"})
            test::write_file(test::disk_of_group(pc, 2) + "/" + name, std::string(9000, name[1]));
    return pc;
}

// The keys with the disks given as their prompts ask.
std::string keys_for(const test::floppy_pc &pc, const std::string &keys) {
    const int last = static_cast<int>(pc.games.size()) - 1;
    std::string all;
    std::string mid;
    for (int i = 0; i <= last; ++i) {
        all += " " + test::give_game(i);
        if (i > 0 && i < last) mid += " " + test::give_game(i);
    }
    std::string given;
    for (std::size_t from = 0; from < keys.size();) {
        const std::size_t space = std::min(keys.find(' ', from), keys.size());
        const std::string key = keys.substr(from, space - from);
        from = space + 1;
        const int disk = key == "{0}" ? 0 : key == "{1}" ? 1 : key == "{L}" ? last : -1;
        if (key == "{GAMES}")
            given += all;
        else if (key == "{MID}")
            given += mid;
        else if (key == "{I}")
            given += " " + test::give_install();
        else if (disk >= 0)
            given += " " + test::give_game(disk);
        else
            given += " " + key;
    }
    return given.substr(1);
}

// The steps with each disk's prompt named, and what {FAILS}, {GAMES} and {MID} stand for.
std::vector<std::string> steps_for(const test::floppy_pc &pc,
                                   const std::vector<const char *> &steps) {
    const int last = static_cast<int>(pc.games.size()) - 1;
    const auto named = [&](std::string s) {
        replace_all(s, "{L}", test::game_prompt(pc, last));
        replace_all(s, "{0}", test::game_prompt(pc, 0));
        replace_all(s, "{1}", test::game_prompt(pc, 1));
        return s;
    };
    std::vector<std::string> all;
    for (const std::string step : steps) {
        if (step == "{FAILS}") {
            for (const char *wait :
                 {"start install [Cancel the install! / Go ahead with install]",
                  "{0} [Cancel the install! / Go ahead with install]",
                  "{1} [Cancel the install! / Proceed with install]",
                  "disk error: Write error [Abort scenario installation / Retry]"})
                all.push_back(named(wait));
        } else if (step == "{GAMES}") {
            for (int i = 0; i <= last; ++i)
                all.push_back(test::game_prompt(pc, i) +
                              (i == 0 ? " [Cancel the install! / Go ahead with install]"
                                      : " [Cancel the install! / Proceed with install]"));
        } else if (step == "{MID}") {
            for (int i = 1; i < last; ++i)
                all.push_back(test::game_prompt(pc, i) +
                              " [Leave this disk as it is / Put back original files]");
        } else {
            all.push_back(named(step));
        }
    }
    return all;
}

// The disk access of the first write of path in a whole run of the install, on a PC of its own.
std::string first_write(machine m, bool kzp35, const std::string &path) {
    test::temp_dir dir;
    const test::floppy_pc pc = make_pc(dir.path(), m, kzp35);
    const std::string trace = test::run_floppy(pc, test::install_keys(pc)).trace;
    const std::size_t at = trace.find(" write " + path + "\n");
    if (at == std::string::npos) return "";
    const std::size_t start = trace.rfind('\n', at);
    return trace.substr(start == std::string::npos ? 0 : start + 1,
                        at - (start == std::string::npos ? 0 : start + 1));
}

// The options that make the put-back of group 2's disk fail once: its write of S2.SSS meets a
// write fault at the disk access where a run that puts back at once writes it.
std::vector<std::string> put_back_fault(machine m, bool kzp35) {
    test::temp_dir dir;
    const test::floppy_pc pc = make_pc(dir.path(), m, kzp35);
    const test::floppy_run traced =
        test::run_floppy(pc,
                         "Enter " + test::give_game(0) + " " + test::give_game(1) + " Esc " +
                             test::give_game(0) + " Enter",
                         {"--fault", write_fault});
    std::string at;
    for (std::size_t from = 0, to; (to = traced.trace.find('\n', from)) != std::string::npos;
         from = to + 1) {
        const std::string line = traced.trace.substr(from, to - from);
        if (line.ends_with(" write A:\\S2.SSS")) at = line.substr(0, line.find(' '));
    }
    EXPECT_FALSE(at.empty());
    return {"--fault", write_fault, "--fault-at", at + ":10"};
}

class UndoWayOut : public testing::TestWithParam<std::tuple<bool, undo_case>> {};

TEST_P(UndoWayOut, EveryChoiceSaysWhatFollowsAndBothSetsAreKept) {
    const auto &[kzp35, c] = GetParam();
    test::temp_dir dir;
    const test::floppy_pc pc = make_pc(dir.path(), c.pc, kzp35);
    std::vector<std::string> options = c.options;
    if (c.fills_at != nullptr) {
        const std::string access = first_write(c.pc, kzp35, c.fills_at);
        ASSERT_FALSE(access.empty()) << c.fills_at;
        options.insert(options.end(), {"--full-at", access});
    }
    if (c.put_back_fails) {
        const std::vector<std::string> fault = put_back_fault(c.pc, kzp35);
        options.insert(options.end(), fault.begin(), fault.end());
    }
    const tree before = test::snapshot(dir.path());
    const test::floppy_run run = test::run_floppy(pc, keys_for(pc, c.keys), options);
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(run.steps, steps_for(pc, c.steps));
    tree want = before;
    // The switch keeps the game's top scores with the set in use before it writes.
    if (c.left == leaves::scores_kept)
        want["install/SS2/TOP.DAT"] =
            before.at(pc.games[0].substr(dir.path().size() + 1) + "/TOP.DAT");
    EXPECT_EQ(test::tree_changes(want, test::snapshot(dir.path())), "");
    const test::floppy_run next = test::run_floppy(pc, "Esc");
    ASSERT_FALSE(next.result.waits().empty());
    EXPECT_TRUE(next.result.waits()[0]->contains(c.next_first)) << next.result.waits()[0]->text();
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, UndoWayOut,
                         testing::Combine(testing::Bool(), testing::ValuesIn(undo_cases)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) ? "Kzp35_" : "Kzp_") +
                                    std::get<1>(info.param).name;
                         });

// Every file the disks held before the run where it was or kept, byte for byte, in a journal;
// else the files that are neither.
std::string lost_files(const tree &before, const tree &now) {
    std::multiset<std::string> kept;
    for (const auto &[path, bytes] : now)
        if (path.find(".kzp~journal/") != std::string::npos) kept.insert(bytes);
    std::string lost;
    for (const auto &[path, bytes] : before) {
        if (path.back() == '/') continue;
        const auto found = now.find(path);
        if ((found == now.end() || found->second != bytes) && kept.count(bytes) == 0)
            lost += path + "\n";
    }
    return lost;
}

// A rollback the installer asks for, made on disks that fill up from outside while a wait
// stands just before it: the floppy install's, whose user then asks that every disk be put back,
// and the hard switch's, whose put-back meets a write error that stays (the file that met it
// was written in place) and is given up on there.
struct refused_case {
    const char *name;
    bool hard; // the hard switch on C:, installed and set 2 in use; else the floppy install
    std::vector<std::string> options;
    // The keys of each wait up to the one where the disks fill; {0}, {1}, {L} and {I} give
    // those disks, as in undo_cases. That wait is fills_at, as test::alert_name names it, and
    // is answered with Escape.
    std::vector<const char *> answers;
    const char *fills_at;
    const char *next_first; // the first wait of the run once the disks have room again
};

void PrintTo(const refused_case &c, std::ostream *os) {
    *os << c.name;
}

const refused_case refused_cases[] = {
    // As in SetOneNotKeptEndsInARollbackAtTheUsersChoice.
    {"FloppyInstall",
     false,
     {"--fault", write_fault, "--free", "A:1=1K"},
     {"Enter", "{0}", "{1}", "Esc", "insert:A:1 Esc", "{L}", "{I}", "Enter"},
     "not kept",
     "start install"},
    {"HardSwitch",
     true,
     {"--fault", "write-fault:write:C:\\BELKORA\\Q37\\S3.SSS:always"},
     {"Enter", "Esc"},
     "disk error: Write error",
     "to set 1"},
};

// A PC whose disks are each a file system of their own, so that the journal keeps copies of the
// old files beside them and a rollback needs room on them.
struct refusing_pc {
    test::floppy_pc floppy;
    test::hard_pc hard;
    std::vector<std::string> options; // the PC's own
    std::vector<std::string> filled;  // the disks that fill up
    std::vector<std::unique_ptr<test::own_mount>> mounts;
};

// False, with the reason, where no file system can be mounted.
bool make_refusing_pc(const std::string &root, bool kzp35, const refused_case &c, refusing_pc &pc,
                      std::string &error) {
    std::vector<std::string> disks;
    if (c.hard) {
        pc.hard = test::make_hard_pc(root, kzp35);
        EXPECT_EQ(test::run_on(pc.hard, {kzp35, test::start_from::floppy}, "Enter Enter").status,
                  0);
        pc.options = test::hard_options(pc.hard, test::start_from::floppy);
        disks = pc.filled = {pc.hard.c};
    } else {
        pc.floppy = make_pc(root, machine::floppy, kzp35);
        pc.options = pc.floppy.options();
        pc.filled = pc.floppy.games;
        disks = pc.floppy.games;
        disks.push_back(pc.floppy.install);
    }
    return test::mount_each(disks, test::mount_kind::tmpfs, 4 << 20, pc.mounts, error);
}

// The first wait of a run stopped there, as test::alert_name names it.
std::string first_wait(const refusing_pc &pc, bool kzp35, bool hard) {
    if (!hard) {
        const test::floppy_run next = test::run_floppy(pc.floppy, "Esc");
        return next.names.empty() ? "" : next.names.front();
    }
    const test::run_result next = test::run_on(pc.hard, {kzp35, test::start_from::floppy}, "Esc");
    return next.waits().empty() ? "" : test::alert_name(*next.waits().front());
}

class UndoRollback : public testing::TestWithParam<std::tuple<bool, refused_case>> {};

// The disks fill up from outside at the wait before the rollback: it cannot be made, so the
// last alert says that the journal is kept and how to settle it, the run ends with status 2 and
// loses nothing, and every start refuses until there is room again; then the next one rolls the
// run back whole and the operation can be made again.
TEST_P(UndoRollback, OneThatCannotBeMadeKeepsTheJournalUntilThereIsRoom) {
    const auto &[kzp35, c] = GetParam();
    test::temp_dir dir;
    refusing_pc pc;
    std::string error;
    if (!make_refusing_pc(dir.path(), kzp35, c, pc, error)) GTEST_SKIP() << error;
    const std::string binary = kzp35 ? test::kzp35_binary() : test::kzp_binary();
    const tree before = test::snapshot(dir.path());
    std::vector<std::string> options = pc.options;
    options.insert(options.end(), c.options.begin(), c.options.end());
    proof::session run(binary, options);
    proof::screen s;
    std::vector<std::string> names;
    while (names.size() <= c.answers.size() && run.next(s)) {
        if (s.leaving) continue;
        names.push_back(test::alert_name(s));
        if (names.size() > c.answers.size()) break;
        const std::string answer =
            c.hard ? c.answers[names.size() - 1] : keys_for(pc.floppy, c.answers[names.size() - 1]);
        std::vector<std::string> events;
        for (std::size_t from = 0; from <= answer.size();) {
            const std::size_t space = std::min(answer.find(' ', from), answer.size());
            events.push_back(answer.substr(from, space - from));
            from = space + 1;
        }
        run.send(events);
    }
    ASSERT_EQ(names.size(), c.answers.size() + 1) << testing::PrintToString(names);
    ASSERT_EQ(names.back(), c.fills_at);
    for (const std::string &disk : pc.filled) test::fill_up(disk, "FILLER.BIN");
    run.send({"Esc"});
    ASSERT_TRUE(run.next(s));
    EXPECT_EQ(test::alert_step(s), "not rolled back [ / Return to DOS]") << s.text();
    run.send({"Enter"});
    while (run.next(s)) {
    }
    const proof::outcome end = run.finish();
    EXPECT_EQ(end.status, 2) << end.err;
    EXPECT_NE(end.err.find("No space left on device"), std::string::npos) << end.err;
    const tree left = test::snapshot(dir.path());
    EXPECT_EQ(lost_files(before, left), "");
    std::vector<std::string> batch = pc.options;
    batch.insert(batch.end(), {"--keys", ""});
    const proof::outcome refused = proof::run_batch(binary, batch);
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_EQ(test::tree_changes(left, test::snapshot(dir.path())), "");
    for (const std::string &disk : pc.filled) std::filesystem::remove(disk + "/FILLER.BIN");
    EXPECT_EQ(first_wait(pc, kzp35, c.hard), c.next_first);
    EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, UndoRollback,
                         testing::Combine(testing::Bool(), testing::ValuesIn(refused_cases)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) ? "Kzp35_" : "Kzp_") +
                                    std::get<1>(info.param).name;
                         });

} // namespace
