// The disk-error dialog as the file services meet it: critical errors raised by the virtual PC
// (an empty drive, a write-protected disk, --fault) inside kzp::open, create, hread and
// hwrite, answered with scripted keys, and the screens seen at each wait.
#include "dos/dskerr.h"
#include "dos/handlerr.h"
#include "dos/stdio.h"
#include "dos/util.h"
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/screen_box.h"
#include "tests/support/test_pc.h"
#include "ui/alert.h"
#include "ui/boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr const char *abort_installation = "Abort scenario installation";
constexpr const char *file_contents = "0123456789";

std::string spaces(int n) {
    return std::string(static_cast<std::size_t>(n), ' ');
}

std::string rep(const char *glyph, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += glyph;
    return s;
}

// The glyphs of one row from column col on, as many as text has.
std::string row_at(const std::vector<std::string> &rows, int row, int col,
                   const std::string &text) {
    std::vector<std::string> glyphs;
    for (unsigned char c : rows[static_cast<std::size_t>(row)]) {
        if ((c & 0xC0) != 0x80) glyphs.emplace_back();
        glyphs.back() += static_cast<char>(c);
    }
    std::size_t wanted = 0;
    for (unsigned char c : text) wanted += (c & 0xC0) != 0x80;
    std::string out;
    for (std::size_t i = static_cast<std::size_t>(col); i < glyphs.size() && i < col + wanted; ++i)
        out += glyphs[i];
    return out;
}

// One PC with drive C: (and whatever else the options add), the dumps of its waits going to a
// file of the test's own, and the hook installed as the installer installs it. Spare Esc keys
// follow the test's own, so that a dialog that should not come up fails the test instead of
// ending the process for want of keys.
class DiskErrorDialog : public ::testing::Test {
  protected:
    test::temp_dir dir;
    std::string c = dir / "c";
    std::string dumps_file = dir / "dumps.txt";

    void SetUp() override { test::write_file(c + "/F.DAT", file_contents); }

    void start(std::vector<std::string> options, const std::string &keys,
               const char *label = abort_installation) {
        options.insert(options.end(),
                       {"--screens", dumps_file, "--keys", keys + " Esc Esc Esc Esc"});
        test::start_pc(options);
        kzp::init_boxes();
        kzp::init_diskerr();
        if (label != nullptr) kzp::init_error_handle(label);
    }

    void start_fixed(std::vector<std::string> options, const std::string &keys,
                     const char *label = abort_installation) {
        options.insert(options.begin(), {"--fixed", "C:" + c});
        start(options, keys, label);
    }

    std::vector<test::dump> dumps() const {
        const std::string text = test::read_file(dumps_file);
        return text == "<missing>" ? std::vector<test::dump>{} : test::parse_dumps(text);
    }
};

// ---- every row of the table ----

struct row_case {
    int code;
    const char *message; // as the dialog shows it, trailing spaces included
    bool retry;
    int recover;
    std::vector<std::string> causes;
};

const std::vector<std::string> write_protect_causes = {
    "Usually this error occurs because",
    "the disk drive door was left open,",
    "there was no disk in the drive, or",
    "there was a write protection tab.",
};
const std::vector<std::string> not_ready_causes = {
    "Usually this error occurs because",
    "the disk drive door was left open",
    "or there was no disk in the drive.",
};
const std::vector<std::string> media_causes = {
    "The disk in the drive is not",
    "formatted correctly or has",
    "been damaged.",
};

const row_case row_cases[] = {
    {0, "Disk is write protected", false, 1, write_protect_causes},
    {1, "Invalid drive specified", false, 0, {}},
    {2, "Drive not ready", true, 2, not_ready_causes},
    {3, "General failure 3 ", false, 0, {}},
    {4, "General failure 4 ", false, 0, {}},
    {5, "General failure 5 ", false, 0, {}},
    {6, "General failure 6 ", false, 0, {}},
    {7, "Drive not ready", false, 0, media_causes},
    {8, "General failure 8 ", false, 0, {}},
    {9, "General failure 9 ", false, 0, {}},
    {10, "Write error", true, 0, {}},
    {11, "Read error", true, 0, {}},
    {12, "General failure 12", false, 0, {}},
    // Codes that DOS 3 and later may pass beyond the table.
    {13, "General failure 13 ", false, 0, {}},
    {99, "General failure 99 ", false, 0, {}},
    {100, "General failure 100", false, 0, {}},
    {255, "General failure 255", false, 0, {}},
};

void PrintTo(const row_case &r, std::ostream *os) {
    *os << "code " << r.code;
}

std::string trimmed(const std::string &s) {
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

class EveryCode : public DiskErrorDialog, public ::testing::WithParamInterface<row_case> {
  protected:
    std::string fault(const char *times) const {
        return std::to_string(GetParam().code) + ":open:C:\\F.DAT:" + times;
    }
};

// The dialog of an error: two text rows, a separator and a footer, so its rows are fixed.
constexpr int message_row = 11;
constexpr int footer_row = 14;

TEST_P(EveryCode, EscGivesUpAsTheRowSays) {
    const row_case &r = GetParam();
    const bool causes = !r.causes.empty();
    // F1 (and Esc to close the causes), Esc to give up; Esc for a second dialog.
    start_fixed({"--fault", fault("2")}, std::string(causes ? "F1 Esc Esc" : "F1 Esc") + " Esc");
    const std::vector<std::uint16_t> before = test::screen_cells();

    EXPECT_EQ(kzp::open("C:\\F.DAT", 0), 0);
    EXPECT_EQ(std::string(kzp::disk_error_lines[1]), r.message);
    EXPECT_EQ(kzp::critical_error, 1);
    EXPECT_EQ(kzp::critical_flag, r.recover != 0 ? 1 : 0);

    std::vector<test::dump> d = dumps();
    ASSERT_EQ(d.size(), causes ? 3u : 2u);
    const test::dump &dialog = d[0];
    EXPECT_NE(dialog.rows[message_row - 1].find("Disk Error"), std::string::npos);
    EXPECT_NE(dialog.rows[message_row].find(trimmed(r.message) + "  "), std::string::npos);
    const std::string &footer = dialog.rows[footer_row];
    EXPECT_NE(footer.find("Esc-Abort scenario installation"), std::string::npos);
    EXPECT_EQ(footer.find("F1-Possible causes") != std::string::npos, causes);
    EXPECT_EQ(footer.find("Retry") != std::string::npos, r.retry);
    if (causes) {
        for (const std::string &line : r.causes) EXPECT_TRUE(d[1].contains(line)) << line;
        EXPECT_EQ(d[2].rows, dialog.rows) << "the dialog again after the causes";
    } else {
        EXPECT_EQ(d[1].rows, dialog.rows) << "F1 offers nothing";
    }

    if (r.recover == 1) {
        EXPECT_EQ(kzp::critical_recover, 1);
        EXPECT_EQ(row_at(test::screen_text(), 11, 28, "Please wait while DOS"),
                  "Please wait while DOS");
    } else {
        EXPECT_EQ(kzp::critical_recover, 0);
        EXPECT_EQ(test::screen_cells(), before) << "the dialog leaves the screen as it found it";
    }

    // The next error of the operation: silenced by recover modes 1 and 2 only.
    EXPECT_EQ(kzp::open("C:\\F.DAT", 0), 0);
    EXPECT_EQ(kzp::critical_error, 1);
    EXPECT_EQ(dumps().size(), d.size() + (r.recover == 0 ? 1 : 0));
}

TEST_P(EveryCode, EnterRetriesOnlyWhereRetryIsOffered) {
    const row_case &r = GetParam();
    start_fixed({"--fault", fault("1")}, "Enter Esc");

    const std::uint16_t handle = kzp::open("C:\\F.DAT", 0);
    const std::vector<test::dump> d = dumps();
    if (r.retry) {
        EXPECT_NE(handle, 0);
        EXPECT_EQ(kzp::critical_error, 0);
        EXPECT_EQ(d.size(), 1u);
    } else {
        EXPECT_EQ(handle, 0);
        EXPECT_EQ(kzp::critical_error, 1);
        ASSERT_EQ(d.size(), 2u);
        EXPECT_EQ(d[1].rows, d[0].rows) << "Enter does nothing without Retry";
    }
    EXPECT_EQ(kzp::critical_flag, !r.retry && r.recover != 0 ? 1 : 0);
    if (handle != 0) kzp::close(handle);
}

std::string case_name(const ::testing::TestParamInfo<row_case> &info) {
    return "Code" + std::to_string(info.param.code);
}

INSTANTIATE_TEST_SUITE_P(DiskErrors, EveryCode, ::testing::ValuesIn(row_cases), case_name);

// ---- whole screens ----

// "Drive not ready" with all three choices: frame at columns 7 to 72, rows 8 to 15.
const test::expected_box drive_not_ready = {
    7,
    8,
    66,
    8,
    {
        "",
        spaces(25) + "Disk Error",
        spaces(25) + "Drive not ready",
        "",
        rep("─", 64),
        " Esc-Abort scenario installation  F1-Possible causes   ◄─┘Retry",
    }};

testing::AssertionResult shows_waiting_notice(const std::vector<std::string> &screen) {
    return test::box_is(screen, "Please wait while DOS", test::waiting_notice);
}

TEST_F(DiskErrorDialog, EmptyDriveAnsweredWithRetryOnceTheDiskIsIn) {
    const std::string disk = dir / "disk";
    test::write_file(disk + "/F.DAT", file_contents);
    start({"--floppy", "A:-," + disk}, "F1 Esc insert:A:2 Enter");
    const std::vector<std::uint16_t> before = test::screen_cells();

    EXPECT_EQ(kzp::file_exists("A:\\F.DAT"), 1);
    EXPECT_EQ(kzp::critical_error, 0);
    EXPECT_EQ(kzp::critical_flag, 0);

    const std::vector<test::dump> d = dumps();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_TRUE(test::box_is(d[0].rows, "Drive not ready", drive_not_ready));
    // The causes over the dialog, from column 23 on rows 10 to 12.
    EXPECT_EQ(row_at(d[1].rows, 10, 23, not_ready_causes[0]), not_ready_causes[0]);
    EXPECT_EQ(row_at(d[1].rows, 11, 23, not_ready_causes[1]), not_ready_causes[1]);
    EXPECT_EQ(row_at(d[1].rows, 12, 23, not_ready_causes[2]), not_ready_causes[2]);
    EXPECT_TRUE(test::box_is(d[2].rows, "Drive not ready", drive_not_ready));
    EXPECT_EQ(test::screen_cells(), before);
}

TEST_F(DiskErrorDialog, WriteProtectionGivenUpLeavesTheWaitingNoticeUntilTheNextBox) {
    start_fixed({"--protect", "C:1"}, "Esc Enter");

    EXPECT_EQ(kzp::create("C:\\NEW.DAT", 0x20), 0);
    EXPECT_EQ(kzp::critical_error, 1);
    EXPECT_EQ(kzp::critical_flag, 1);
    EXPECT_EQ(kzp::critical_recover, 1);
    EXPECT_TRUE(shows_waiting_notice(test::screen_text()));
    EXPECT_FALSE(test::exists(c + "/NEW.DAT"));

    // Silenced: no dialog, and the notice stays where it is.
    EXPECT_EQ(kzp::mkdir("C:\\SUB"), 19); // DOS's code for a write-protected disk
    EXPECT_EQ(kzp::create("C:\\NEW.DAT", 0x20), 0);
    EXPECT_EQ(dumps().size(), 1u);
    EXPECT_TRUE(shows_waiting_notice(test::screen_text()));

    // The next box takes the notice down before it is drawn.
    const char *const lines[] = {"Next", nullptr};
    EXPECT_EQ(kzp::alert(lines, nullptr, nullptr, "Go on", nullptr), kzp::alert_enter);
    const std::vector<test::dump> d = dumps();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_FALSE(d[1].contains("Please wait while DOS"));
    EXPECT_EQ(kzp::critical_recover, 0);
    EXPECT_EQ(test::screen_text(), test::padded({}));
}

// ---- before the operation names its abort choice ----

struct early_case {
    const char *name;
    int code;
    std::string keys;
    const char *esc_item;  // what the footer offers for Esc, or none
    int waits;             // dumps the dialog takes
    std::int16_t critical; // critical_error afterwards
    std::uint8_t flag;     // critical_flag afterwards
};

const early_case early_cases[] = {
    // Causes but no Retry: only a way out under its own label ends the dialog.
    {"WriteProtect", 0, "F1 Esc Esc", "Esc-Give up", 3, 1, 1},
    {"UnknownMedia", 7, "F1 Esc Esc", "Esc-Give up", 3, 1, 0},
    // Retry and a way out: a disk error that persists can be given up on too.
    {"NotReadyRetried", 2, "Enter", "Esc-Give up", 1, 0, 0},
    {"NotReadyGivenUp", 2, "Esc", "Esc-Give up", 1, 1, 1},
};

class BeforeInitErrorHandle : public DiskErrorDialog,
                              public ::testing::WithParamInterface<early_case> {};

TEST_P(BeforeInitErrorHandle, DialogStillHasAWayOut) {
    const early_case &e = GetParam();
    start_fixed({"--fault", std::to_string(e.code) + ":create:C:\\NEW.DAT"}, e.keys, nullptr);

    const std::uint16_t handle = kzp::create("C:\\NEW.DAT", 0x20);
    EXPECT_EQ(handle != 0, e.critical == 0);
    if (handle != 0) kzp::close(handle);
    EXPECT_EQ(kzp::critical_error, e.critical);
    EXPECT_EQ(kzp::critical_flag, e.flag);
    EXPECT_EQ(kzp::critical_recover, e.code == 0 ? 1 : 0);

    const std::vector<test::dump> d = dumps();
    ASSERT_EQ(d.size(), static_cast<std::size_t>(e.waits));
    const std::string &footer = d[0].rows[footer_row];
    if (e.esc_item != nullptr)
        EXPECT_NE(footer.find(e.esc_item), std::string::npos) << footer;
    else
        EXPECT_EQ(footer.find("Esc-"), std::string::npos) << footer;
    EXPECT_NE(footer.find("F1-Possible causes"), std::string::npos) << footer;
    EXPECT_EQ(d.back().rows, d[0].rows);
}

std::string early_name(const ::testing::TestParamInfo<early_case> &info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(DiskErrors, BeforeInitErrorHandle, ::testing::ValuesIn(early_cases),
                         early_name);

TEST_F(DiskErrorDialog, GiveUpDialogWhole) {
    start_fixed({"--protect", "C:1"}, "Esc", nullptr);
    EXPECT_EQ(kzp::create("C:\\NEW.DAT", 0x20), 0);
    const std::vector<test::dump> d = dumps();
    ASSERT_EQ(d.size(), 1u);
    // Frame at columns 20 to 60, rows 8 to 15; the text from column 29.
    EXPECT_TRUE(test::box_is(d[0].rows, "Disk is write protected",
                             {20,
                              8,
                              41,
                              8,
                              {
                                  "",
                                  spaces(8) + "Disk Error",
                                  spaces(8) + "Disk is write protected",
                                  "",
                                  rep("─", 39),
                                  " Esc-Give up     F1-Possible causes",
                              }}));
    EXPECT_TRUE(shows_waiting_notice(test::screen_text()));
}

TEST_F(DiskErrorDialog, ErrorWithoutChoicesBeforeInitErrorHandleIsANotice) {
    // No Retry and no causes, no Esc label yet: drawn, given up at once, left on the screen.
    start_fixed({"--fault", "1:open:C:\\F.DAT", "--fault", "13:open:C:\\G.DAT"}, "", nullptr);

    EXPECT_EQ(kzp::open("C:\\F.DAT", 0), 0);
    EXPECT_EQ(kzp::critical_error, 1);
    EXPECT_EQ(kzp::critical_flag, 0);
    EXPECT_TRUE(
        test::box_is(test::screen_text(), "Invalid drive specified",
                     {26, 9, 28, 6, {"", "  Disk Error", "  Invalid drive specified", ""}}));
    EXPECT_EQ(kzp::box_buffer_used, 0) << "the notice keeps no saved area";

    EXPECT_EQ(kzp::open("C:\\G.DAT", 0), 0);
    EXPECT_NE(test::screen_row(12).find("General failure 13"), std::string::npos);
    EXPECT_TRUE(dumps().empty()) << "no key was waited for";
}

// ---- the state the answers leave ----

TEST_F(DiskErrorDialog, InitErrorHandleBringsSilencedDialogsBackButKeepsCriticalError) {
    start({"--floppy", "A:-"}, "Esc Esc");

    EXPECT_EQ(kzp::file_exists("A:\\F.DAT"), 0);
    EXPECT_EQ(kzp::critical_error, 1);
    EXPECT_EQ(kzp::critical_flag, 1);
    EXPECT_EQ(kzp::file_exists("A:\\F.DAT"), 0);
    EXPECT_EQ(dumps().size(), 1u) << "the second error is answered without a dialog";

    kzp::init_error_handle("Abort scenario switch");
    EXPECT_EQ(kzp::critical_error, 1);
    EXPECT_EQ(kzp::critical_flag, 0);

    EXPECT_EQ(kzp::file_exists("A:\\F.DAT"), 0);
    const std::vector<test::dump> d = dumps();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_NE(d[1].rows[footer_row].find("Esc-Abort scenario switch"), std::string::npos);
    EXPECT_EQ(kzp::critical_flag, 1);
}

TEST_F(DiskErrorDialog, ReadFaultGivenUpTwiceThenRetried) {
    start_fixed({"--fault", "read-fault:read:C:\\F.DAT:3"}, "Esc Esc Enter");
    const std::uint16_t handle = kzp::open("C:\\F.DAT", 0);
    ASSERT_NE(handle, 0);
    const pc::far_ptr memory = kzp::halloc(64);
    ASSERT_FALSE(pc::is_null(memory));

    // Given up: DOS carries on as if the read had worked and delivers nothing.
    EXPECT_EQ(kzp::hread(memory, 64, handle), 0);
    EXPECT_EQ(kzp::critical_error, 1);
    EXPECT_EQ(kzp::hread(memory, 64, handle), 0);
    EXPECT_EQ(kzp::critical_error, 1);
    EXPECT_EQ(kzp::critical_flag, 0) << "a read error never silences the dialog";
    EXPECT_EQ(dumps().size(), 2u);

    // Retried: the read goes through and the earlier give-up no longer counts.
    EXPECT_EQ(kzp::hread(memory, 64, handle), 10);
    EXPECT_EQ(test::bytes_at(memory, 10), file_contents);
    EXPECT_EQ(kzp::critical_error, 0);
    const std::vector<test::dump> d = dumps();
    ASSERT_EQ(d.size(), 3u);
    for (const test::dump &dialog : d) {
        EXPECT_NE(dialog.rows[message_row].find("Read error"), std::string::npos);
        EXPECT_NE(dialog.rows[footer_row].find("Retry"), std::string::npos);
    }
    kzp::close(handle);
}

TEST_F(DiskErrorDialog, WriteFaultRetriedWritesEveryByte) {
    start_fixed({"--fault", "write-fault:write:C:\\OUT.DAT"}, "Enter");
    const pc::far_ptr memory = kzp::halloc(100000);
    ASSERT_FALSE(pc::is_null(memory));
    std::string bytes(100000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
    test::put_bytes(memory, bytes);

    const std::uint16_t handle = kzp::create("C:\\OUT.DAT", 0x20);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(kzp::hwrite(memory, 100000, handle), 100000);
    kzp::close(handle);
    EXPECT_EQ(kzp::critical_error, 0);
    EXPECT_EQ(dumps().size(), 1u);
    EXPECT_EQ(test::read_file(c + "/OUT.DAT"), bytes);
}

TEST_F(DiskErrorDialog, WriteFaultGivenUpWritesNoMore) {
    start_fixed({"--fault", "write-fault:write:C:\\OUT.DAT"}, "Esc");
    const pc::far_ptr memory = kzp::halloc(16);
    ASSERT_FALSE(pc::is_null(memory));

    const std::uint16_t handle = kzp::create("C:\\OUT.DAT", 0x20);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(kzp::hwrite(memory, 16, handle), 0);
    EXPECT_EQ(kzp::critical_error, 1);
    EXPECT_EQ(kzp::critical_flag, 0);
    kzp::close(handle);
    EXPECT_EQ(test::read_file(c + "/OUT.DAT"), "");
}

} // namespace
