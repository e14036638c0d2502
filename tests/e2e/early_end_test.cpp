// The ways an operation ends before it is done, in both builds: a pass that fails (a copy
// error, or a disk error given up on) before the operation changed what it would have to put
// back, and a put-back that fails in its turn, which has the run rolled back. Each ends on an
// alert that says so and what the disks hold, answered with Return to DOS, and leaves an empty
// screen, never the progress box of the pass that failed; the files are left byte for byte as
// the alert says, and the next run starts as it would on such disks.
#include "tests/support/files.h"
#include "tests/support/floppy_runs.h"
#include "tests/support/game.h"
#include "tests/support/hard_runs.h"
#include "tests/support/run.h"
#include "tests/support/test_pc.h"
#include "tests/support/tree.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using test::build_and_start;
using test::start_from;

// The PC as the run finds it: the floppies or the hard disk before an install, installed with
// set 2 in use, or switched back to set 1 after that. A hard-disk install is started from the
// installation disk and from C:\KZP in turn.
enum class machine { floppy, floppy_set2, floppy_set1, hard, hard_set2, hard_set1 };

// A case: how the run is made, and how it must end.
struct early_run {
    machine on;
    std::vector<std::string> options = {}; // the faults; SET2 stands for where set 2 is read
    const char *keys; // GAME and INSTALL give the first game disk and the installation disk
    const char *spoiled = nullptr; // how the disks are spoiled before the run (see spoil)
};

struct early_result {
    // A text of the wait before the last: the copy error or the disk-error dialog that stopped
    // the operation, or, for one given up on before the operation, its first alert.
    const char *stopped_by;
    const char *last; // a text of the alert the run ends on
    // What the run left, beyond what the PC held before it: on the hard disk, paths of the game
    // directory, a folder ("SS1/"), a file with a set's bytes ("SS2/S0.SSS=2") or a file gone
    // ("S1.SSS=-"); on the floppies nothing ever changes.
    std::vector<std::string> left = {};
    // The first screen of the next run, as the floppy runs name it (floppy_runs.h), where it
    // is not the one the machine starts with.
    const char *next = nullptr;
};

struct early_end {
    const char *name;
    early_run run;
    early_result end;
};

void PrintTo(const early_end &c, std::ostream *os) {
    *os << c.name;
}

// The alerts' texts, each found in that alert alone.
const char install_stopped[] = "Your game disks and the installation disk have not been";
const char floppy_switch_stopped[] = "disks hold the scenario files they held before.  Correct";
const char hard_install_stopped[] = "Your \\BELKORA\\Q37 directory still holds its original";
const char hard_switch_stopped[] = "before.  Correct the problem and run this scenario";
const char hard_switch_rolled_back[] =
    "Every disk is as it was before this run: your \\BELKORA\\Q37";
const char given_up_before[] = "A disk error was given up on before the scenarios could";

const char read_fault[] = "read-fault:read:";
const char write_fault[] = "write-fault:write:";

std::vector<std::string> fault(const char *kind, const std::string &path) {
    return {"--fault", kind + path};
}

const std::vector<std::string> dirs_made = {"SS1/", "SS2/"};

std::vector<std::string> with_set2_in_ss2(std::vector<std::string> left,
                                          const std::vector<std::string> &names) {
    for (const std::string &n : names) left.push_back("SS2/" + n + "=2");
    return left;
}

const early_end early_ends[] = {
    // ---- the floppy install, before the first write onto a game disk ----
    {"FloppyInstallReadOfSet2GivenUp",
     {.on = machine::floppy,
      .options = fault(read_fault, "A:\\SS2\\S3.SSS"),
      .keys = "Enter Esc Enter"},
     {.stopped_by = "Read error", .last = install_stopped}},
    {"FloppyInstallSet2FileMissing",
     {.on = machine::floppy, .keys = "Enter Esc Enter", .spoiled = "no SS2\\S3.SSS"},
     {.stopped_by = "No files to copy.", .last = install_stopped}},
    {"FloppyInstallReadOfAnUpdateFileGivenUp",
     {.on = machine::floppy,
      .options = fault(read_fault, "A:\\UPDATE\\TRRPCK4.GI"),
      .keys = "Enter Esc Enter"},
     {.stopped_by = "Read error", .last = install_stopped}},
    {"FloppyInstallReadOfTheFirstGameDiskGivenUp",
     {.on = machine::floppy,
      .options = fault(read_fault, "A:\\MNAME.DAT"),
      .keys = "Enter GAME Esc Enter"},
     {.stopped_by = "Read error", .last = install_stopped}},
    {"FloppyInstallGivenUpBeforeItOpened",
     {.on = machine::floppy,
      .options = {"--fault", "0:open:A:\\SS1\\TOP.DAT"},
      .keys = "Esc Enter Enter"},
     {.stopped_by = "You are about to install", .last = given_up_before}},
    // ---- the floppy switch, before the first write onto a game disk ----
    {"FloppySwitchReadOfTheTopScoresGivenUp",
     {.on = machine::floppy_set2,
      .options = fault(read_fault, "A:\\TOP.DAT"),
      .keys = "Enter GAME Esc Enter"},
     {.stopped_by = "Read error", .last = floppy_switch_stopped}},
    {"FloppySwitchReadOfTheOtherSetGivenUp",
     {.on = machine::floppy_set2,
      .options = fault(read_fault, "A:\\SS1\\S3.SSS"),
      .keys = "Enter GAME INSTALL Enter Esc Enter"},
     {.stopped_by = "Read error", .last = floppy_switch_stopped}},
    {"FloppySwitchOtherSetFileMissing",
     {.on = machine::floppy_set2,
      .keys = "Enter GAME INSTALL Enter Esc Enter",
      .spoiled = "no SS1\\S3.SSS"},
     {.stopped_by = "No files to copy.", .last = floppy_switch_stopped}},
    {"FloppySwitchReadOfAnUpdateFileGivenUp",
     {.on = machine::floppy_set1,
      .options = fault(read_fault, "A:\\UPDATE\\TRRPCK4.GI"),
      .keys = "Enter GAME INSTALL Enter Esc Enter"},
     {.stopped_by = "Read error", .last = floppy_switch_stopped}},
    {"FloppySwitchTopScoresKeptGivenUp",
     {.on = machine::floppy_set2,
      .options = fault(write_fault, "A:\\SS2\\TOP.$$$"),
      .keys = "Enter GAME INSTALL Enter Esc Enter"},
     {.stopped_by = "Write error", .last = floppy_switch_stopped}},
    {"FloppySwitchKeptSetDirectoryReadOnly",
     {.on = machine::floppy_set2,
      .keys = "Enter GAME INSTALL Enter Esc Enter",
      .spoiled = "read-only SS2"},
     {.stopped_by = "Access denied.", .last = floppy_switch_stopped}},
    // ---- the hard-disk install, before the game directory is written ----
    {"HardInstallReadOfSet1GivenUp",
     {.on = machine::hard,
      .options = fault(read_fault, "C:\\BELKORA\\Q37\\S4.SSS"),
      .keys = "Enter Esc Enter"},
     {.stopped_by = "Read error", .last = hard_install_stopped, .left = dirs_made}},
    {"HardInstallProtectedDisk",
     {.on = machine::hard, .options = {"--protect", "C:1"}, .keys = "Enter Esc Enter"},
     {.stopped_by = "Disk is write protected", .last = hard_install_stopped}},
    // The set directories cannot be made: the first write into SS1 finds no path.
    {"HardInstallReadOnlyGameDirectory",
     {.on = machine::hard, .keys = "Enter Esc Enter", .spoiled = "read-only game"},
     {.stopped_by = "Path not found.", .last = hard_install_stopped}},
    {"HardInstallReadOnlySS1",
     {.on = machine::hard, .keys = "Enter Esc Enter", .spoiled = "read-only SS1"},
     {.stopped_by = "Access denied.", .last = hard_install_stopped, .left = {"SS2/"}}},
    // A kept set's read-only TOP.DAT, which makes the run an install: it is written first.
    {"HardInstallReadOnlyTopScoresInSS1",
     {.on = machine::hard, .keys = "Enter Esc Enter", .spoiled = "read-only top"},
     {.stopped_by = "Access denied.", .last = hard_install_stopped, .left = {"SS2/"}}},
    {"HardInstallWriteIntoSS1GivenUp",
     {.on = machine::hard,
      .options = fault(write_fault, "C:\\BELKORA\\Q37\\SS1\\S3.SSS"),
      .keys = "Enter Esc Enter"},
     {.stopped_by = "Write error", .last = hard_install_stopped, .left = dirs_made}},
    {"HardInstallReadOfSet2GivenUp",
     {.on = machine::hard, .options = fault(read_fault, "SET2\\S3.SSS"), .keys = "Enter Esc Enter"},
     {.stopped_by = "Read error", .last = hard_install_stopped, .left = dirs_made}},
    {"HardInstallWriteIntoSS2GivenUp",
     {.on = machine::hard,
      .options = fault(write_fault, "C:\\BELKORA\\Q37\\SS2\\S3.SSS"),
      .keys = "Enter Esc Enter"},
     {.stopped_by = "Write error",
      .last = hard_install_stopped,
      .left = with_set2_in_ss2(dirs_made, {"TOP.DAT", "MNAME.DAT", "S0.SSS", "S1.SSS", "S2.SSS"})}},
    {"HardInstallWriteOfTheKeptMarkGivenUp",
     {.on = machine::hard,
      .options = fault(write_fault, "C:\\BELKORA\\Q37\\SS1\\TOP.$$$"),
      .keys = "Enter Esc Enter"},
     {.stopped_by = "Write error",
      .last = hard_install_stopped,
      .left = with_set2_in_ss2(dirs_made, test::set_names())}},
    {"HardInstallGivenUpBeforeItOpened",
     {.on = machine::hard,
      .options = {"--fault", "0:open:C:\\BELKORA\\Q37\\SS1\\TOP.DAT"},
      .keys = "Esc Enter Enter"},
     {.stopped_by = "You are about to install", .last = given_up_before, .left = dirs_made}},
    // ---- the hard-disk switch, before the game directory is written ----
    {"HardSwitchReadOfTheTopScoresGivenUp",
     {.on = machine::hard_set2,
      .options = fault(read_fault, "C:\\BELKORA\\Q37\\TOP.DAT"),
      .keys = "Esc Enter"},
     {.stopped_by = "Read error", .last = hard_switch_stopped}},
    {"HardSwitchReadOfTheOtherSetGivenUp",
     {.on = machine::hard_set2,
      .options = fault(read_fault, "C:\\BELKORA\\Q37\\SS1\\S3.SSS"),
      .keys = "Enter Esc Enter"},
     {.stopped_by = "Read error", .last = hard_switch_stopped}},
    {"HardSwitchBackReadOfTheOtherSetGivenUp",
     {.on = machine::hard_set1,
      .options = fault(read_fault, "C:\\BELKORA\\Q37\\SS2\\S3.SSS"),
      .keys = "Enter Esc Enter"},
     {.stopped_by = "Read error", .last = hard_switch_stopped}},
    {"HardSwitchOtherSetFileMissing",
     {.on = machine::hard_set2, .keys = "Enter Esc Enter", .spoiled = "no SS1\\S3.SSS"},
     {.stopped_by = "No files to copy.", .last = hard_switch_stopped}},
    {"HardSwitchTopScoresKeptGivenUp",
     {.on = machine::hard_set2,
      .options = fault(write_fault, "C:\\BELKORA\\Q37\\SS2\\TOP.$$$"),
      .keys = "Enter Esc Enter"},
     {.stopped_by = "Write error", .last = hard_switch_stopped}},
    {"HardSwitchKeptSetDirectoryReadOnly",
     {.on = machine::hard_set2, .keys = "Enter Esc Enter", .spoiled = "read-only SS2"},
     {.stopped_by = "Access denied.", .last = hard_switch_stopped}},
    // ---- a put-back that fails: its alert came over the progress box of its read ----
    // S1.SSS, written in place, was cut by its create as its write failed, and the put-back's
    // read stops before it is written again: the game would lack S1.SSS, so the PC rolls the
    // run back, and every file is as before the run.
    {"HardSwitchPutBackReadGivenUp",
     {.on = machine::hard_set2,
      .options = {"--fault", std::string(write_fault) + "C:\\BELKORA\\Q37\\S1.SSS:always",
                  "--fault", std::string(read_fault) + "C:\\BELKORA\\Q37\\SS2\\S0.SSS"},
      .keys = "Enter Esc Esc Enter"},
     {.stopped_by = "Read error", .last = hard_switch_rolled_back}},
};

bool on_floppies(machine m) {
    return m == machine::floppy || m == machine::floppy_set2 || m == machine::floppy_set1;
}

std::string replace_all(std::string text, const std::string &from, const std::string &to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Spoils the disks as a case names it, under base (the installation disk's folder, or the game
// directory): a file missing, or a folder or file that takes no changes.
void spoil(const std::string &how, const std::string &base) {
    namespace fs = std::filesystem;
    if (how.rfind("no ", 0) == 0) {
        fs::remove(base + "/" + replace_all(how.substr(3), "\\", "/"));
    } else if (how == "read-only game") {
        test::set_mode(base, 0555);
    } else if (how == "read-only SS1" || how == "read-only SS2") {
        test::make_dir(base + "/" + how.substr(10));
        test::set_mode(base + "/" + how.substr(10), 0555);
    } else if (how == "read-only top") {
        test::write_file(base + "/SS1/TOP.DAT", test::set_file(1, "TOP.DAT"));
        test::set_mode(base + "/SS1/TOP.DAT", 0444);
    } else {
        ADD_FAILURE() << "no such spoiling: " << how;
    }
}

// Every folder under root writable again, so that it can go once the case is checked.
void unspoil(const std::string &root) {
    namespace fs = std::filesystem;
    test::set_mode(root, 0755);
    for (const auto &e : fs::recursive_directory_iterator(root))
        if (e.is_directory()) test::set_mode(e.path().string(), 0755);
}

// The snapshot a run leaves: before, with what the case says it left in the game directory.
std::map<std::string, std::string> expected_after(std::map<std::string, std::string> before,
                                                  const std::string &game_from_root,
                                                  const std::vector<std::string> &left) {
    for (const std::string &entry : left) {
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos) {
            before[game_from_root + "/" + entry] = "";
            continue;
        }
        const std::string path = entry.substr(0, equals);
        if (entry[equals + 1] == '-') {
            before.erase(game_from_root + "/" + path);
            continue;
        }
        const int set = entry[equals + 1] - '0';
        before[game_from_root + "/" + path] = test::set_file(set, path.substr(path.rfind('/') + 1));
    }
    return before;
}

class EarlyEnd : public testing::TestWithParam<std::tuple<bool, early_end>> {};

// One run of the case on a PC made afresh in root: what it showed, what it should have left
// and what it left, and the first screen of the run after it, as the floppy runs name it.
struct ended {
    test::run_result result;
    std::map<std::string, std::string> want;
    std::map<std::string, std::string> after;
    std::string next_first;
};

// The first screen of the next run on the disks a case leaves.
std::string next_first(machine m) {
    switch (m) {
    case machine::floppy:
    case machine::hard: return "start install";
    case machine::floppy_set2:
    case machine::floppy_set1: return "start switch";
    case machine::hard_set2: return "to set 1";
    case machine::hard_set1: return "to set 2";
    }
    return "";
}

ended run_floppy_case(bool kzp35, const early_end &c, const std::string &root) {
    ended e;
    test::floppy_pc pc = c.run.on == machine::floppy ? test::make_floppy_pc(root + "/pc", kzp35)
                                                     : test::make_installed_floppy_pc(root, kzp35);
    if (c.run.on == machine::floppy_set1) {
        const test::floppy_run back = test::run_floppy(pc, test::switch_keys(pc));
        EXPECT_EQ(back.names, test::switch_names(pc, 1));
    }
    if (c.run.spoiled != nullptr) spoil(c.run.spoiled, pc.install);
    e.want = test::snapshot(root);
    std::string keys = replace_all(c.run.keys, "GAME", test::give_game(0));
    keys = replace_all(keys, "INSTALL", test::give_install());
    e.result = test::run_floppy(pc, keys, c.run.options).result;
    e.after = test::snapshot(root);
    const test::floppy_run next = test::run_floppy(pc, "Esc");
    if (!next.names.empty()) e.next_first = next.names.front();
    return e;
}

ended run_hard_case(const build_and_start &start, const early_end &c, const std::string &root) {
    ended e;
    const test::hard_pc pc = test::make_hard_pc(root, start.kzp35);
    const build_and_start from_floppy = {start.kzp35, start_from::floppy};
    // Installed as a user would, then switched back for set 1.
    const int runs_before = c.run.on == machine::hard ? 0 : c.run.on == machine::hard_set2 ? 1 : 2;
    for (int i = 0; i < runs_before; ++i) {
        EXPECT_EQ(test::run_on(pc, from_floppy, "Enter Enter").status, 0);
    }
    if (c.run.spoiled != nullptr) spoil(c.run.spoiled, pc.game);
    const std::string game_from_root = std::filesystem::relative(pc.game, root).string();
    e.want = expected_after(test::snapshot(root), game_from_root, c.end.left);
    std::vector<std::string> options;
    for (const std::string &o : c.run.options)
        options.push_back(
            replace_all(o, "SET2", start.start == start_from::floppy ? "A:\\SS2" : "C:\\KZP"));
    e.result = test::run_on(pc, start, c.run.keys, options);
    e.after = test::snapshot(root);
    const test::run_result next = test::run_on(pc, start, "Esc");
    if (!next.waits().empty()) e.next_first = test::alert_name(*next.waits().front());
    return e;
}

TEST_P(EarlyEnd, EndsOnAnAlertThatSaysWhatTheDisksHold) {
    const auto &[kzp35, c] = GetParam();
    std::vector<build_and_start> starts = {{kzp35, start_from::floppy}};
    if (c.run.on == machine::hard) starts.push_back({kzp35, start_from::hard});
    for (const build_and_start &start : starts) {
        SCOPED_TRACE(test::case_name(start));
        test::temp_dir dir;
        const ended e = on_floppies(c.run.on) ? run_floppy_case(kzp35, c, dir.path())
                                              : run_hard_case(start, c, dir.path());
        unspoil(dir.path());
        EXPECT_EQ(e.result.status, 0) << e.result.err;
        const auto waits = e.result.waits();
        ASSERT_GE(waits.size(), 2u);
        EXPECT_TRUE(waits[waits.size() - 2]->contains(c.end.stopped_by))
            << waits[waits.size() - 2]->text();
        EXPECT_TRUE(waits.back()->contains(c.end.last)) << waits.back()->text();
        EXPECT_TRUE(waits.back()->contains("◄─┘Return to DOS")) << waits.back()->text();
        // The screen the run leaves: the last alert gone, and no progress box under it.
        EXPECT_TRUE(e.result.last().leaving);
        EXPECT_EQ(e.result.last().rows, test::padded({})) << e.result.last().text();
        EXPECT_EQ(test::tree_changes(e.want, e.after), "");
        EXPECT_EQ(e.next_first, c.end.next != nullptr ? c.end.next : next_first(c.run.on));
    }
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, EarlyEnd,
                         testing::Combine(testing::Bool(), testing::ValuesIn(early_ends)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) ? "Kzp35_" : "Kzp_") +
                                    std::get<1>(info.param).name;
                         });

} // namespace
