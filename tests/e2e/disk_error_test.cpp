// Disk errors in the middle of a real run of kzp: the dialog over the operation, Retry letting
// it finish with every file right, Esc ending it where the files then stand.
#include "tests/support/files.h"
#include "tests/support/game.h"
#include "tests/support/hard_runs.h"
#include "tests/support/run.h"
#include "tests/support/tree.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int message_row = 11; // the dialog's second text row
constexpr int footer_row = 14;

bool row_has(const test::dump &d, int row, const std::string &text) {
    return d.rows[static_cast<std::size_t>(row)].find(text) != std::string::npos;
}

// A hard-disk install started from C:\KZP, which holds set 2 and the update files.
class HardInstallDiskError : public ::testing::Test {
  protected:
    test::temp_dir dir;
    test::hard_pc pc = test::make_hard_pc(dir.path(), false);

    test::run_result run(const std::vector<std::string> &extra, const std::string &keys) const {
        std::vector<std::string> options = {"--fixed", "C:" + pc.c, "--cd", "C:\\KZP"};
        options.insert(options.end(), extra.begin(), extra.end());
        options.insert(options.end(), {"--keys", keys});
        return test::run(test::kzp_binary(), options);
    }

    // Empty when the install is complete, byte for byte.
    std::string check_installed() const {
        std::string problems = test::check_set(pc.game, 2, test::set_names());
        problems += test::check_set(pc.game + "/SS1", 1, test::set_names());
        problems += test::check_set(pc.game + "/SS2", 2, test::set_names());
        for (const std::string &u : test::update_names()) {
            if (test::read_file(pc.game + "/" + u) != test::read_file(pc.source + "/" + u))
                problems += u + " differs\n";
        }
        return problems;
    }
};

struct retried_case {
    const char *name;
    const char *fault;
    const char *message;
    int dialogs; // how many times the dialog comes up before the access goes through
};

void PrintTo(const retried_case &c, std::ostream *os) {
    *os << c.name;
}

class RetriedFault : public HardInstallDiskError,
                     public ::testing::WithParamInterface<retried_case> {};

TEST_P(RetriedFault, RetryFinishesTheInstall) {
    const retried_case &c = GetParam();
    std::string keys = "Enter";
    for (int i = 0; i < c.dialogs; ++i) keys += " Enter";
    keys += " Enter";
    const test::run_result r = run({"--fault", c.fault}, keys);
    ASSERT_EQ(r.status, 0) << r.err;

    const std::vector<const test::dump *> waits = r.waits();
    ASSERT_EQ(waits.size(), static_cast<std::size_t>(c.dialogs + 2));
    for (int i = 1; i <= c.dialogs; ++i) {
        const test::dump &dialog = *waits[static_cast<std::size_t>(i)];
        EXPECT_TRUE(row_has(dialog, message_row - 1, "Disk Error")) << dialog.text();
        EXPECT_TRUE(row_has(dialog, message_row, c.message)) << dialog.text();
        EXPECT_TRUE(row_has(dialog, footer_row, "Esc-Abort scenario installation"));
        EXPECT_TRUE(row_has(dialog, footer_row, "Retry"));
        EXPECT_FALSE(row_has(dialog, footer_row, "Possible causes"));
    }
    EXPECT_TRUE(waits.back()->contains("We are finished installing")) << waits.back()->text();
    EXPECT_EQ(check_installed(), "");
}

const retried_case retried_cases[] = {
    {"ReadOfSet2", "read-fault:read:C:\\KZP\\S3.SSS", "Read error", 1},
    {"ReadOfSet1Twice", "read-fault:read:*\\Q37\\TOP.DAT:2", "Read error", 2},
    {"WriteIntoSS2", "write-fault:write:*\\SS2\\W3.WLD", "Write error", 1},
    {"WriteOfAnUpdateFile", "write-fault:write:*\\Q37\\TRRPCK4.GI", "Write error", 1},
};

std::string retried_name(const ::testing::TestParamInfo<retried_case> &info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(DiskErrors, RetriedFault, ::testing::ValuesIn(retried_cases),
                         retried_name);

TEST_F(HardInstallDiskError, ReadFaultGivenUpEndsTheInstallAndTakesBackSS1) {
    // Set 2 is read after set 1 has gone into SS1; giving up there ends the operation, and
    // SS1 is emptied again so that the next run installs rather than switches.
    // The same run as run(): started from C:\KZP. The screen where the fault falls shows the
    // read it stops; the alert after the give-up says that the game directory is as it was.
    test::temp_dir probe;
    const test::run_result r = test::run_on_dumping_at(
        pc, test::make_hard_pc(probe.path(), false), {false, test::start_from::hard},
        "Enter Esc Enter", {"--fault", "read-fault:read:C:\\KZP\\S3.SSS"}, "read C:\\KZP\\S3.SSS");
    ASSERT_EQ(r.status, 0) << r.err << r.last().text();
    const std::vector<const test::dump *> waits = r.waits();
    ASSERT_EQ(waits.size(), 3u) << r.last().text();
    EXPECT_TRUE(row_has(*waits[1], message_row, "Read error"));
    EXPECT_TRUE(waits[2]->contains("directory still holds its original")) << waits[2]->text();
    EXPECT_TRUE(r.last().leaving);
    EXPECT_TRUE(r.at_access().contains("Reading S3.SSS")) << r.at_access().text();

    EXPECT_EQ(test::check_set(pc.game, 1, test::set_names()), "");
    EXPECT_EQ(test::list_dir(pc.game + "/SS1"), std::vector<std::string>{});
    EXPECT_EQ(test::list_dir(pc.game + "/SS2"), std::vector<std::string>{});
    for (const std::string &u : test::update_names())
        EXPECT_FALSE(test::exists(pc.game + "/" + u)) << u;
}

TEST_F(HardInstallDiskError, WriteProtectedDiskGivenUpChangesNothing) {
    // Making SS1 meets the protection: the causes on F1, then Esc. Making SS2 is answered
    // without a dialog, and the read of set 1 stops after its first file; the last alert says
    // that the game directory is as it was.
    const test::run_result r = run({"--protect", "C:1"}, "Enter F1 Esc Esc Enter");
    ASSERT_EQ(r.status, 0) << r.err << r.last().text();
    const std::vector<const test::dump *> waits = r.waits();
    ASSERT_EQ(waits.size(), 5u);
    EXPECT_TRUE(waits[4]->contains("directory still holds its original")) << waits[4]->text();
    const test::dump &dialog = *waits[1];
    EXPECT_TRUE(row_has(dialog, message_row, "Disk is write protected")) << dialog.text();
    EXPECT_TRUE(row_has(dialog, footer_row, "Esc-Abort scenario installation"));
    EXPECT_TRUE(row_has(dialog, footer_row, "F1-Possible causes"));
    EXPECT_FALSE(row_has(dialog, footer_row, "Retry"));
    EXPECT_TRUE(waits[2]->contains("there was a write protection tab."));
    EXPECT_EQ(waits[3]->rows, dialog.rows);

    EXPECT_EQ(test::check_set(pc.game, 1, test::set_names()), "");
    EXPECT_FALSE(test::exists(pc.game + "/SS1"));
    EXPECT_FALSE(test::exists(pc.game + "/SS2"));
}

// Started from an empty floppy drive: the set-up meets the empty drive before any operation
// has named its abort choice. The dialog offers Retry and a way out of its own; Retry with
// the disk in goes on.
TEST(FloppyDiskError, EmptyDriveAtStartRetriedOnceTheDiskIsIn) {
    test::temp_dir dir;
    const test::hard_pc pc = test::make_hard_pc(dir.path(), false);
    const test::run_result r =
        test::run(test::kzp_binary(), {"--floppy", "A:-," + pc.install, "--fixed", "C:" + pc.c,
                                       "--keys", "insert:A:2 Enter Enter Enter"});
    ASSERT_EQ(r.status, 0) << r.err << r.last().text();
    const std::vector<const test::dump *> waits = r.waits();
    ASSERT_EQ(waits.size(), 3u);
    const test::dump &dialog = *waits[0];
    EXPECT_TRUE(row_has(dialog, message_row, "Drive not ready")) << dialog.text();
    EXPECT_TRUE(row_has(dialog, footer_row, "Esc-Give up")) << dialog.text();
    EXPECT_TRUE(row_has(dialog, footer_row, "F1-Possible causes"));
    EXPECT_TRUE(row_has(dialog, footer_row, "Retry"));
    EXPECT_TRUE(waits[2]->contains("We are finished installing")) << waits[2]->text();

    EXPECT_EQ(test::check_set(pc.game, 2, test::set_names()), "");
    EXPECT_EQ(test::check_set(pc.game + "/SS1", 1, test::set_names()), "");
    EXPECT_EQ(test::check_set(pc.game + "/SS2", 2, test::set_names()), "");
}

// The same, with no disk to put in: Esc gives up, the program file is not found, and the
// run ends with nothing changed.
TEST(FloppyDiskError, EmptyDriveAtStartCanBeGivenUp) {
    test::temp_dir dir;
    const test::hard_pc pc = test::make_hard_pc(dir.path(), false);
    const auto before = test::snapshot(dir.path());
    const test::run_result r =
        test::run(test::kzp_binary(),
                  {"--floppy", "A:-," + pc.install, "--fixed", "C:" + pc.c, "--keys", "Esc Esc"});
    ASSERT_EQ(r.status, 0) << r.err << r.last().text();
    const std::vector<const test::dump *> waits = r.waits();
    ASSERT_EQ(waits.size(), 2u) << r.last().text();
    EXPECT_TRUE(row_has(*waits[0], footer_row, "Esc-Give up")) << waits[0]->text();
    EXPECT_TRUE(waits[1]->contains("The scenario installation program KZP.EXE was not"))
        << waits[1]->text();
    EXPECT_TRUE(r.last().leaving);
    EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
}

} // namespace

// A disk error given up on is never followed by a silent end: one met while a prompt looks
// for its disk is the Escape of that prompt, and one met before the operation opened ends its
// first read with an alert that says so; either way nothing has changed, and the run never
// ends on the progress box. Both builds, the floppy install.
struct give_up_case {
    const char *name;
    std::vector<std::string> extra; // options besides the drives
    const char *keys;
    const char *last; // what the last wait shows; "" when the prompt's Escape ends it there
};

class GivenUpDiskError : public ::testing::TestWithParam<std::tuple<bool, give_up_case>> {};

const give_up_case give_up_cases[] = {
    // The first game disk's prompt finds the drive empty: Esc at the dialog.
    {"AtAGameDiskPrompt", {}, "Enter eject:A Enter Esc insert:A:2 Enter", ""},
    // The installation disk's \SS1\TOP.DAT will not open while the operation is chosen.
    {"BeforeTheOperation",
     {"--fault", "0:open:A:\\SS1\\TOP.DAT"},
     "Esc Enter insert:A:2 Enter",
     "A disk error was given up on before the scenarios could"},
};

INSTANTIATE_TEST_SUITE_P(Cases, GivenUpDiskError,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(give_up_cases)),
                         [](const auto &p) {
                             return std::string(std::get<1>(p.param).name) +
                                    (std::get<0>(p.param) ? "_Kzp35" : "_Kzp");
                         });

TEST_P(GivenUpDiskError, EndsAsTheUserChoseAndSaysWhy) {
    const auto &[kzp35, c] = GetParam();
    test::temp_dir dir;
    const test::floppy_pc pc = test::make_floppy_pc(dir / "pc", kzp35);
    const auto before = test::snapshot(dir.path());
    std::vector<std::string> options = pc.options();
    options.insert(options.end(), c.extra.begin(), c.extra.end());
    options.insert(options.end(), {"--keys", c.keys});
    const test::run_result r =
        test::run(kzp35 ? test::kzp35_binary() : test::kzp_binary(), options);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<const test::dump *> waits = r.waits();
    ASSERT_FALSE(waits.empty());
    if (std::string(c.last).empty()) {
        EXPECT_TRUE(row_has(*waits.back(), footer_row, "Esc-Abort scenario installation"))
            << waits.back()->text();
    } else {
        EXPECT_TRUE(waits.back()->contains(c.last)) << waits.back()->text();
    }
    EXPECT_FALSE(r.last().contains("Copying")) << r.last().text();
    EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
}
