// The floppy install run headless in both builds, on floppy PCs of our own: the prompts it
// shows and in which order, what Escape does at each, and what the disks hold afterwards,
// also when a disk fails half-way and the install has to put set 1 back.
#include "tests/support/files.h"
#include "tests/support/floppy_runs.h"
#include "tests/support/game.h"
#include "tests/support/tree.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using test::give_game;
using test::give_install;
using test::updates;

class FloppyInstall : public ::testing::TestWithParam<bool> {
  protected:
    bool kzp35() const { return GetParam(); }
    int games() const { return kzp35() ? 2 : 3; }
    // The prompt of game disk i (from 0), and game disks first to last answered in turn.
    std::string prompt(int i) const { return "disk #" + std::to_string(i + (kzp35() ? 1 : 2)); }
    std::string give_games(int first, int last) const {
        std::string keys;
        for (int i = first; i <= last && i < games(); ++i) keys += " " + give_game(i);
        return keys;
    }
    // The write onto group 2's disk given up on, its put-back failing (options) and given up on
    // too, then made again, group 1's disk put in but left as it is, the last group's disk given
    // for the part of set 1 not read yet, then the installation disk (after the keys at_install).
    test::floppy_run leave_disk_after_failed_put_back(const test::floppy_pc &pc,
                                                      const std::vector<std::string> &options,
                                                      const std::string &at_install = "") const {
        return test::run_floppy(pc,
                                "Enter " + test::give_game(0) + " " + test::give_game(1) +
                                    " Esc Esc Enter insert:A:2 Esc " +
                                    test::give_game(games() - 1) + " " + at_install +
                                    test::give_install() + " Enter",
                                options);
    }
    std::vector<std::string> prompts(int first, int last) const {
        std::vector<std::string> names;
        for (int i = first; i <= last && i < games(); ++i) names.push_back(prompt(i));
        return names;
    }
};

INSTANTIATE_TEST_SUITE_P(Builds, FloppyInstall, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &p) {
                             return p.param ? "Kzp35" : "Kzp";
                         });

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto &p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A put-back that fails once on the disk of group 2: S3.SSS's write is given up on (written in
// place, it was cut by its create, so the put-back writes it too), then the put-back's write of
// the path (S2.SSS, or S0.SSS) meets a write fault at the disk access where a run that puts
// back at once writes it.
std::vector<std::string> put_back_fails_once(bool kzp35, const std::string &path = "A:\\S2.SSS") {
    const std::vector<std::string> fault = {"--fault", "write-fault:write:A:\\S3.SSS"};
    test::temp_dir dir;
    const test::floppy_pc pc = test::make_floppy_pc(dir.path(), kzp35);
    const test::floppy_run traced = test::run_floppy(
        pc, "Enter " + give_game(0) + " " + give_game(1) + " Esc " + give_game(0) + " Enter",
        fault);
    std::string at;
    for (std::size_t from = 0, to; (to = traced.trace.find('\n', from)) != std::string::npos;
         from = to + 1) {
        const std::string line = traced.trace.substr(from, to - from);
        if (line.ends_with(" write " + path)) at = line.substr(0, line.find(' '));
    }
    EXPECT_FALSE(at.empty());
    std::vector<std::string> options = fault;
    options.insert(options.end(), {"--fault-at", at + ":10"});
    return options;
}

// Checks that the install ran to its end: set 2 and the update files on the game disks, set 1
// kept in \SS1.
void expect_installed(const test::floppy_pc &pc) {
    EXPECT_EQ(test::check_disks(pc, 2, "", updates::added), "");
    EXPECT_EQ(test::check_install_disk(pc, true), "");
}

TEST_P(FloppyInstall, AsksForTheGameDisksInOrderThenForTheInstallationDisk) {
    test::temp_dir dir;
    const test::floppy_pc pc = test::make_floppy_pc(dir.path(), kzp35());
    const test::floppy_run run = test::run_floppy(pc, test::install_keys(pc));
    const std::vector<std::string> kzp = {
        "start install [Cancel the install! / Go ahead with install]",
        "disk #2 [Cancel the install! / Go ahead with install]",
        "disk #3 [Cancel the install! / Proceed with install]",
        "disk #4 [Cancel the install! / Proceed with install]",
        "install disk [Cancel the install! / Go ahead with install]",
        "finished install [ / Return to DOS]",
    };
    // KZP35: groups 2 and 3 and both update files go to Game Disk #2 after its one prompt.
    const std::vector<std::string> kzp35_steps = {
        "start install [Cancel the install! / Go ahead with install]",
        "disk #1 [Cancel the install! / Go ahead with install]",
        "disk #2 [Cancel the install! / Proceed with install]",
        "install disk [Cancel the install! / Go ahead with install]",
        "finished install [ / Return to DOS]",
    };
    EXPECT_EQ(run.steps, kzp35() ? kzp35_steps : kzp);
    expect_installed(pc);
}

TEST_P(FloppyInstall, UsesADiskAlreadyInTheDriveWithoutAPrompt) {
    struct row {
        const char *name;
        int merged; // the first game disks whose files lie on the installation disk too
    };
    const int all = games();
    for (const row &c : {row{"every game disk", all}, row{"the first game disk", 1}}) {
        SCOPED_TRACE(c.name);
        test::temp_dir dir;
        const test::floppy_pc pc = test::make_floppy_pc(dir.path(), kzp35());
        for (int i = 0; i < c.merged; ++i)
            std::filesystem::copy(pc.games[static_cast<std::size_t>(i)], pc.install,
                                  std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
        const bool last_merged = c.merged == all;
        const std::string keys = "Enter" + give_games(c.merged, all - 1) +
                                 (last_merged ? "" : " " + give_install()) + " Enter";
        const test::floppy_run run = test::run_floppy(pc, keys);
        EXPECT_EQ(run.names, join({{"start install"},
                                   prompts(c.merged, all - 1),
                                   last_merged ? std::vector<std::string>{}
                                               : std::vector<std::string>{"install disk"},
                                   {"finished install"}}));
        for (int g = 1; g <= 3; ++g) {
            const std::string disk = test::disk_of_group(pc, g);
            const bool on_install = disk == pc.games[0] || (c.merged == all);
            EXPECT_EQ(test::check_set(on_install ? pc.install : disk, 2, test::group_names(g)), "");
        }
        EXPECT_EQ(test::check_set(pc.install + "/SS1", 1, test::set_names()), "");
    }
}

// The last write goes into "\SS1" without making it: on an installation disk without it the
// write fails with the transfer error alert, and set 1 goes back onto every game disk.
TEST_P(FloppyInstall, TheLastWriteDoesNotMakeTheSetDirectory) {
    test::temp_dir dir;
    const test::floppy_pc pc = test::make_floppy_pc(dir.path(), kzp35());
    std::filesystem::remove(pc.install + "/SS1");
    const auto before = test::snapshot(dir.path());
    const std::string put_back = " [Leave this disk as it is / Put back original files]";
    std::vector<std::string> steps = {"start install [Cancel the install! / Go ahead with install]",
                                      prompt(0) + " [Cancel the install! / Go ahead with install]"};
    for (int i = 1; i < games(); ++i)
        steps.push_back(prompt(i) + " [Cancel the install! / Proceed with install]");
    steps.push_back("install disk [Cancel the install! / Go ahead with install]");
    steps.push_back("copy error: Path not found. [Quit copying files / ]");
    for (int i = 0; i < games(); ++i) steps.push_back(prompt(i) + put_back);
    steps.push_back("undone [ / Return to DOS]");
    const std::string keys = "Enter" + give_games(0, games() - 1) + " " + give_install() + " Esc" +
                             give_games(0, games() - 1) + " Enter";
    EXPECT_EQ(test::run_floppy(pc, keys).steps, steps);
    EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
}

TEST_P(FloppyInstall, WrongDiskBringsTheSamePromptBack) {
    test::temp_dir dir;
    const test::floppy_pc pc = test::make_floppy_pc(dir.path(), kzp35());
    const int n = games();
    std::string keys = "Enter";
    std::vector<std::string> names = {"start install"};
    for (int i = 0; i < n; ++i) {
        keys += " " + give_game((i + 1) % n) + " " + give_game(i);
        names.insert(names.end(), 2, prompt(i));
    }
    keys += " " + give_game(0) + " " + give_install() + " Enter";
    names.insert(names.end(), {"install disk", "install disk", "finished install"});
    EXPECT_EQ(test::run_floppy(pc, keys).names, names);
    expect_installed(pc);
}

TEST_P(FloppyInstall, EscapeBeforeTheFirstWriteChangesNothing) {
    struct row {
        const char *name;
        std::string keys;
        std::vector<std::string> steps;
    };
    test::temp_dir dir;
    const test::floppy_pc pc = test::make_floppy_pc(dir.path(), kzp35());
    const std::string game = prompt(0) + " [Cancel the install! / Go ahead with install]";
    const std::string start = "start install [Cancel the install! / Go ahead with install]";
    const row rows[] = {
        {"at the opening alert", "Esc", {start}},
        // The user took the installation disk out before going ahead.
        {"at the installation disk's prompt",
         "insert:A:2 Enter Esc",
         {start, "install disk [Cancel the install! / Go ahead with install]"}},
        {"at the first game disk's prompt", "Enter Esc", {start, game}},
    };
    const auto before = test::snapshot(dir.path());
    for (const row &c : rows) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::run_floppy(pc, c.keys).steps, c.steps);
        EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
    }
}

// The installation disk's prompt, when set 1 must be kept in \SS1 because a game disk was left
// as it is, has a way out too: Escape puts the game disks back instead, after the alert that
// says why they are asked for again; left too, the PC rolls the run back: every file is as
// before, and the next run installs again.
TEST_P(FloppyInstall, TheInstallationDisksPromptOfTheUndoCanBeLeft) {
    test::temp_dir dir;
    const test::floppy_pc pc = test::make_floppy_pc(dir.path(), kzp35());
    const std::vector<std::string> options = put_back_fails_once(kzp35());
    const auto before = test::snapshot(dir.path());
    const test::floppy_run run = leave_disk_after_failed_put_back(pc, options, "Esc Esc ");
    ASSERT_GE(run.steps.size(), 3u);
    const std::vector<std::string> last(run.steps.end() - 3, run.steps.end());
    EXPECT_EQ(last, (std::vector<std::string>{
                        "install disk [Put the game disks back instead / Keep original files in "
                        "\\SS1]",
                        "not kept [Put every disk back as it was / Put back original files]",
                        "rolled back [ / Return to DOS]"}));
    EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
    EXPECT_EQ(test::run_floppy(pc, "Esc").names.front(), "start install");
}

// A failure from the first write over a game disk on: set 1 goes back onto every game disk
// written over, \SS1 is left empty, and the next run installs afresh.
TEST_P(FloppyInstall, FailureAfterTheFirstWritePutsSet1Back) {
    struct row {
        const char *name;
        std::vector<std::string> options;
        std::string keys;
        std::vector<std::string> names;
    };
    const int last = games() - 1;
    const std::string all_games = give_games(0, last);
    const std::vector<std::string> all_prompts = prompts(0, last);
    const std::string p0 = prompt(0);
    const std::string p1 = prompt(1);
    const row rows[] = {
        // The installation disk is known to lack the room before set 1 is written; the drive
        // is found empty at the first put-back prompt, and the disk given then.
        {"installation disk full when set 1 is saved",
         {"--free", "A:1=100"},
         "Enter" + all_games + " " + give_install() + " Enter eject:A Enter " + give_game(0) +
             give_games(1, last) + " Enter",
         join({{"start install"},
               all_prompts,
               {"install disk", "no room", p0},
               {"disk error: Drive not ready"},
               prompts(1, last),
               {"undone"}})},
        // Nothing was replaced on the protected disk, so only the disk before it is asked for;
        // no "Disk Full." follows the dialog the user gave up on.
        {"game disk of group 2 write-protected",
         {"--protect", "A:3"},
         "Enter " + give_game(0) + " " + give_game(1) + " Esc " + give_game(0) + " Enter",
         {"start install", p0, p1, "disk error: Disk is write protected", p0, "undone"}},
        // The disk in the drive is put back first, without a prompt.
        {"write fault in group 2 given up",
         {"--fault", "write-fault:write:A:\\S3.SSS"},
         "Enter " + give_game(0) + " " + give_game(1) + " Esc " + give_game(0) + " Enter",
         {"start install", p0, p1, "disk error: Write error", p0, "undone"}},
        {"write fault in group 3 given up",
         {"--fault", "write-fault:write:A:\\W4.WLD"},
         "Enter" + all_games + " Esc" + give_games(0, last - 1) + " Enter",
         join({{"start install"},
               all_prompts,
               {"disk error: Write error"},
               prompts(0, last - 1),
               {"undone"}})},
        // TOP.DAT, the disk's marker, is written under a name of its own first: the failed
        // write leaves the old one whole, and there is nothing to put back.
        {"write fault on the first file written",
         {"--fault", "write-fault:write:A:\\TOP.$$$"},
         "Enter " + give_game(0) + " Esc Enter",
         {"start install", p0, "disk error: Write error", "undone"}},
        {"read fault in group 2 given up",
         {"--fault", "read-fault:read:A:\\S1.SSS"},
         "Enter " + give_game(0) + " " + give_game(1) + " Esc " + give_game(0) + " Enter",
         {"start install", p0, p1, "disk error: Read error", p0, "undone"}},
        {"putting back fails once, then goes through",
         put_back_fails_once(kzp35()),
         "Enter " + give_game(0) + " " + give_game(1) + " Esc Esc Enter " + give_game(0) + " Enter",
         {"start install", p0, p1, "disk error: Write error", "disk error: Write error", p1, p0,
          "undone"}},
    };
    for (const row &c : rows) {
        SCOPED_TRACE(c.name);
        test::temp_dir dir;
        const test::floppy_pc pc = test::make_floppy_pc(dir.path(), kzp35());
        const test::floppy_run failed = test::run_floppy(pc, c.keys, c.options);
        EXPECT_EQ(failed.names, c.names);
        EXPECT_EQ(test::check_disks(pc, 1, "", updates::any), "");
        EXPECT_FALSE(test::exists(pc.install + "/SS1/TOP.DAT"));
        EXPECT_EQ(test::check_install_disk(pc, false), "");
        EXPECT_EQ(test::run_floppy(pc, test::install_keys(pc)).names, test::install_names(pc));
        expect_installed(pc);
    }
}

// A game disk whose marker is read-only is still that disk: its prompt takes it (never waiting
// for a file that cannot appear), and the failed write is undone.
TEST_P(FloppyInstall, AReadOnlyMarkerDoesNotHoldTheGameDiskPrompt) {
    test::temp_dir dir;
    const test::floppy_pc pc = test::make_floppy_pc(dir.path(), kzp35());
    const std::string disk = test::disk_of_group(pc, 2);
    test::set_mode(disk + "/S0.SSS", 0444);
    const test::floppy_run run = test::run_floppy(pc, "Enter " + give_game(0) + " " + give_game(1) +
                                                          " Esc " + give_game(0) + " Enter");
    EXPECT_EQ(run.names,
              (std::vector<std::string>{"start install", prompt(0), prompt(1),
                                        "copy error: Access denied.", prompt(0), "undone"}));
    test::set_mode(disk + "/S0.SSS", 0644);
    EXPECT_EQ(test::check_disks(pc, 1, "", updates::any), "");
}

// A read-only S3.SSS stops the write on its disk, and the user puts the first game disk in
// but leaves it as it is, then leaves out the disk of the last group, whose part of set 1 is
// not read yet: set 1's first group is then only in memory, so the first game disk, still in
// the drive, gets it back. Every file is as before, and the next run installs again.
TEST_P(FloppyInstall, SetOneIsNeverLeftOnlyInMemory) {
    test::temp_dir dir;
    const test::floppy_pc pc = test::make_floppy_pc(dir.path(), kzp35());
    const std::string read_only = test::disk_of_group(pc, 2) + "/S3.SSS";
    test::set_mode(read_only, 0444);
    const auto before = test::snapshot(dir.path());
    const test::floppy_run run = test::run_floppy(pc, "Enter " + give_game(0) + " " + give_game(1) +
                                                          " Esc insert:A:2 Esc Esc Enter Enter");
    // Leaving the last disk, which holds the rest of set 1, asks again, saying why.
    EXPECT_EQ(run.names, (std::vector<std::string>{"start install", prompt(0), prompt(1),
                                                   "copy error: Access denied.", prompt(0),
                                                   prompt(games() - 1), "not kept", "undone"}));
    EXPECT_EQ(run.steps[5],
              prompt(games() - 1) + " [Put the game disks back instead / Read its original files]");
    test::set_mode(read_only, 0644);
    EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
    EXPECT_EQ(test::run_floppy(pc, "Esc").names.front(), "start install");
}

TEST_P(FloppyInstall, PromptsOfThePutBackSayWhatEnterAndEscapeDo) {
    test::temp_dir dir;
    const test::floppy_pc pc = test::make_floppy_pc(dir.path(), kzp35());
    const test::floppy_run run = leave_disk_after_failed_put_back(pc, put_back_fails_once(kzp35()));
    // A disk whose put-back failed is asked for again: Escape has the PC put every disk back as
    // it was, Enter puts its files back once more. Escape is offered at once at the prompt of a
    // disk not tried yet: a user without the disk can leave it as it is. Set 1 is then kept
    // whole in "\SS1": its last group, not read yet, is read from its disk first.
    ASSERT_EQ(run.steps.size(), 10u) << ::testing::PrintToString(run.steps);
    EXPECT_EQ(run.steps[3], "disk error: Write error [Abort scenario installation / Retry]");
    EXPECT_EQ(run.steps[4], "disk error: Write error [Abort scenario installation / Retry]");
    EXPECT_EQ(run.steps[5],
              prompt(1) + " [Put every disk back as it was / Put back original files]");
    EXPECT_EQ(run.steps[6], prompt(0) + " [Leave this disk as it is / Put back original files]");
    EXPECT_EQ(run.steps[7],
              prompt(games() - 1) + " [Put the game disks back instead / Read its original files]");
    EXPECT_EQ(run.steps[8],
              "install disk [Put the game disks back instead / Keep original files in \\SS1]");
    EXPECT_EQ(run.steps[9], "left [ / Return to DOS]");
}

// A game disk whose put-back fails once what the install wrote there is deleted lacks a file of
// its own, or its marker: left then, at its prompt that says every disk goes back as it was,
// the PC rolls the run back at once, without asking for the other disks. Every file is as
// before, and the next run installs.
TEST_P(FloppyInstall, AGameDiskWhosePutBackFailsHasTheRunRolledBack) {
    // The DOS path whose write the put-back gives up on.
    for (const char *fails : {"A:\\S2.SSS", "A:\\S0.SSS"}) {
        SCOPED_TRACE(fails);
        test::temp_dir dir;
        const test::floppy_pc pc = test::make_floppy_pc(dir.path(), kzp35());
        const std::vector<std::string> options = put_back_fails_once(kzp35(), fails);
        const auto before = test::snapshot(dir.path());
        const test::floppy_run run = test::run_floppy(
            pc, "Enter " + give_game(0) + " " + give_game(1) + " Esc Esc Esc Enter", options);
        EXPECT_EQ(run.names, (std::vector<std::string>{
                                 "start install", prompt(0), prompt(1), "disk error: Write error",
                                 "disk error: Write error", prompt(1), "rolled back"}));
        EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
        EXPECT_EQ(test::run_floppy(pc, test::install_keys(pc)).names, test::install_names(pc));
        expect_installed(pc);
    }
}

TEST_P(FloppyInstall, DiskErrorsRetriedLetTheInstallFinish) {
    struct row {
        const char *name;
        std::vector<std::string> options;
        std::string keys;
        std::vector<std::string> names;
    };
    const int last = games() - 1;
    const std::string p0 = prompt(0);
    const std::string p1 = prompt(1);
    const std::string rest = give_games(2, last) + " " + give_install() + " Enter";
    const std::vector<std::string> rest_names =
        join({prompts(2, last), {"install disk", "finished install"}});
    const row rows[] = {
        {"write fault answered with Retry",
         {"--fault", "write-fault:write:A:\\S3.SSS"},
         "Enter " + give_game(0) + " " + give_game(1) + " Enter" + rest,
         join({{"start install", p0, p1, "disk error: Write error"}, rest_names})},
        {"read fault answered with Retry",
         {"--fault", "read-fault:read:A:\\S1.SSS"},
         "Enter " + give_game(0) + " " + give_game(1) + " Enter" + rest,
         join({{"start install", p0, p1, "disk error: Read error"}, rest_names})},
        // The drive is empty when the prompt looks for its disk; the disk goes in at Retry.
        {"drive empty at a game disk's prompt",
         {},
         "Enter " + give_game(0) + " eject:A Enter " + give_game(1) + rest,
         join({{"start install", p0, p1, "disk error: Drive not ready"}, rest_names})},
        {"drive empty at the installation disk's prompt",
         {},
         "Enter" + give_games(0, last) + " eject:A Enter " + give_install() + " Enter",
         join({{"start install"},
               prompts(0, last),
               {"install disk", "disk error: Drive not ready", "finished install"}})},
    };
    for (const row &c : rows) {
        SCOPED_TRACE(c.name);
        test::temp_dir dir;
        const test::floppy_pc pc = test::make_floppy_pc(dir.path(), kzp35());
        EXPECT_EQ(test::run_floppy(pc, c.keys, c.options).names, c.names);
        expect_installed(pc);
    }
}

// Started from drive B:, or from a directory of the installation disk, the prompts and the
// game disks' files are in the drive it runs from; the next run switches there too.
TEST_P(FloppyInstall, WorksInTheDriveItIsStartedFrom) {
    struct row {
        const char *name;
        char drive;
        const char *cd;
        const char *program_dir; // where the program file lies on the installation disk
    };
    const std::string program = kzp35() ? "KZP35.EXE" : "KZP.EXE";
    for (const row &c :
         {row{"drive B:", 'B', "B:\\", ""}, row{"A:\\KZP", 'A', "A:\\KZP", "KZP/"}}) {
        SCOPED_TRACE(c.name);
        test::temp_dir dir;
        const test::floppy_pc pc = test::make_floppy_pc(dir.path(), kzp35());
        std::filesystem::create_directories(pc.install + "/KZP");
        std::filesystem::rename(pc.install + "/" + program,
                                pc.install + "/" + c.program_dir + program);
        std::vector<std::string> options = pc.options();
        options[1][0] = c.drive;
        options.insert(options.end(), {"--cd", c.cd});
        const test::floppy_run install =
            test::run_floppy(kzp35(), options, test::install_keys(pc, c.drive));
        EXPECT_EQ(install.names, test::install_names(pc));
        EXPECT_EQ(test::check_disks(pc, 2, "", updates::added), "");
        EXPECT_EQ(test::check_set(pc.install + "/SS1", 1, test::set_names()), "");
        const test::floppy_run next =
            test::run_floppy(kzp35(), options, test::switch_keys(pc, c.drive));
        EXPECT_EQ(next.names, test::switch_names(pc, 1));
        EXPECT_EQ(test::check_disks(pc, 1, "", updates::added), "");
        // Every disk access is on the drive the installer runs from.
        const std::string other = c.drive == 'B' ? " A:" : " B:";
        EXPECT_EQ(install.trace.find(other), std::string::npos);
        EXPECT_EQ(next.trace.find(other), std::string::npos);
    }
}

} // namespace
