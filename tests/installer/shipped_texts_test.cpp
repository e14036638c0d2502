// Every text the installer ships, in both builds, drawn as the installer draws it: each row of
// each alert, help page and progress box stands whole inside its box's frame, the box and its
// shadow on the screen, with the alert's choices on its footer.
#include "dos/handlerr.h"
#include "dos/setup.h"
#include "installer/disk_put_back.h"
#include "installer/files.h"
#include "installer/messages.h"
#include "installer/room.h"
#include "tests/support/floppy_runs.h"
#include "tests/support/screen_box.h"
#include "tests/ui/screen.h"
#include "transfer/progress.h"
#include "ui/alert.h"
#include "ui/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The rows a line list makes: a continued entry (ending in '+') joins the next one.
std::vector<std::string> rows_of(kzp::line_list lines) {
    std::vector<std::string> rows;
    std::string pending;
    for (kzp::line_list entry = lines; *entry != nullptr; ++entry) {
        const std::string e = *entry;
        if (!e.empty() && e.back() == '+') {
            pending += e.substr(0, e.size() - 1);
            continue;
        }
        rows.push_back(pending + e);
        pending.clear();
    }
    return rows;
}

// Whether each of the texts stands whole in one and the same box, which lies on the screen
// with its shadow; the screen is shown when not.
testing::AssertionResult in_one_box(const std::vector<std::string> &screen,
                                    const std::vector<std::string> &texts) {
    const test::screen_box box = test::find_box(screen, texts.at(0));
    const std::string shown = "\n" + ui_test::numbered(screen);
    if (!box.found())
        return testing::AssertionFailure() << "no box holds \"" << texts[0] << "\"" << shown;
    // The shadow takes a column right of the frame and a row below it.
    if (box.x + box.width + 1 > 80 || box.y + box.height + 1 > 25)
        return testing::AssertionFailure()
               << "the box's shadow leaves the screen: " << box.describe() << shown;
    for (const std::string &t : texts) {
        const test::screen_box other = test::find_box(screen, t);
        if (other.x != box.x || other.y != box.y)
            return testing::AssertionFailure()
                   << "\"" << t << "\" is not whole in the " << box.describe() << shown;
    }
    return testing::AssertionSuccess();
}

// The rows of the alert's text and its choices, as the footer writes them.
std::vector<std::string> alert_texts(kzp::line_list lines, const char *esc, const char *f1,
                                     const char *enter) {
    std::vector<std::string> texts = rows_of(lines);
    if (esc != nullptr) texts.push_back(std::string("Esc-") + esc);
    if (f1 != nullptr) texts.push_back(std::string("F1-") + f1);
    if (enter != nullptr) texts.push_back(std::string("◄─┘") + enter);
    return texts;
}

// Each message with the choices it is shown with.
struct shipped_alert {
    const char *name;
    kzp::line_list lines;
    const char *esc;
    const char *enter;
    // What the floppy runs' dumps call it (tests/support/floppy_runs.h), or null for an alert
    // no floppy run shows.
    const char *run_name;
};

void PrintTo(const shipped_alert &a, std::ostream *os) {
    *os << a.name;
}

using namespace kzp;

const shipped_alert shipped_alerts[] = {
    {"NotPresentKzp", KZP_not_present_kzp, exit_to_dos_label, nullptr, nullptr},
    {"NotPresentKzp35", KZP_not_present_kzp35, exit_to_dos_label, nullptr, nullptr},
    {"NoGameDrive", no_game_drive, nullptr, exit_to_dos_label, nullptr},
    {"NoHardToFloppy", no_hard_to_floppy, nullptr, exit_to_dos_label, nullptr},
    {"NotEnoughMemory", not_enough_memory, nullptr, exit_to_dos_label, nullptr},
    {"StartFloppyInstall", start_floppy_install, cancel_install, go_ahead_install, "start install"},
    {"StartHardInstall", start_hard_install, cancel_install, go_ahead_install, nullptr},
    {"StartFloppySwitch", start_floppy_switch, cancel_switch, go_ahead_switch, "start switch"},
    {"SwitchToScenario1", switch_to_scenario1, cancel_install, go_ahead_install, "to set 1"},
    {"SwitchToScenario2", switch_to_scenario2, cancel_install, go_ahead_install, "to set 2"},
    {"InsertInstallDisk", insert_install_disk, cancel_install, go_ahead_install, "install disk"},
    {"InsertInstallDiskToKeepSet1", insert_install_disk, put_game_disks_back_instead, keep_in_ss1,
     "install disk"},
    {"InsertInstallDiskToPutBackSet1", insert_install_disk, leave_game_disks, put_back_set1_files,
     "install disk"},
    {"InsertInstallDiskToPutBackSet2", insert_install_disk, leave_game_disks, put_back_set2_files,
     "install disk"},
    {"InsertGameDisk1", insert_game_disk1, cancel_install, go_ahead_install, "disk #1"},
    {"InsertGameDisk2", insert_game_disk2, cancel_install, go_ahead_install, "disk #2"},
    {"InsertGameDisk3", insert_game_disk3, cancel_install, go_ahead_install, "disk #3"},
    {"InsertGameDisk4", insert_game_disk4, cancel_install, go_ahead_install, "disk #4"},
    {"GameDisk1ToProceed", insert_game_disk1, cancel_install, proceed_install, "disk #1"},
    {"GameDisk2ToProceed", insert_game_disk2, cancel_install, proceed_install, "disk #2"},
    {"GameDisk3ToProceed", insert_game_disk3, cancel_install, proceed_install, "disk #3"},
    {"GameDisk4ToProceed", insert_game_disk4, cancel_install, proceed_install, "disk #4"},
    {"GameDisk1PutBack", insert_game_disk1, leave_disk, put_back_files, "disk #1"},
    {"GameDisk2PutBack", insert_game_disk2, leave_disk, put_back_files, "disk #2"},
    {"GameDisk3PutBack", insert_game_disk3, leave_disk, put_back_files, "disk #3"},
    {"GameDisk4PutBack", insert_game_disk4, leave_disk, put_back_files, "disk #4"},
    {"GameDisk1PutBackSet2", insert_game_disk1, leave_disk, put_back_set2_files, "disk #1"},
    {"GameDisk4PutBackSet2", insert_game_disk4, leave_disk, put_back_set2_files, "disk #4"},
    // A game disk asked for again once its put-back could not complete.
    {"GameDisk1PutBackAgain", insert_game_disk1, put_every_disk_back, put_back_files, "disk #1"},
    {"GameDisk4PutBackSet2Again", insert_game_disk4, put_every_disk_back, put_back_set2_files,
     "disk #4"},
    {"GameDisk1ReadSet1", insert_game_disk1, put_game_disks_back_instead, read_original_files,
     "disk #1"},
    {"GameDisk2ReadSet1", insert_game_disk2, put_game_disks_back_instead, read_original_files,
     "disk #2"},
    {"GameDisk3ReadSet1", insert_game_disk3, put_game_disks_back_instead, read_original_files,
     "disk #3"},
    {"GameDisk4ReadSet1", insert_game_disk4, put_game_disks_back_instead, read_original_files,
     "disk #4"},
    {"FinishedFloppyInstall", finished_floppy_install, nullptr, return_to_dos, "finished install"},
    {"FinishedHardInstall", finished_hard_install, nullptr, return_to_dos, nullptr},
    {"FinishedFloppySwitch", finished_floppy_switch, nullptr, return_to_dos, "finished switch"},
    {"FinishedHardSwitch", finished_hard_switch, nullptr, return_to_dos, nullptr},
    {"Set1NotKept", set1_not_kept, put_every_disk_back, put_back_files, "not kept"},
    {"InstallUndone", install_undone, nullptr, return_to_dos, "undone"},
    {"InstallCancelled", install_cancelled, nullptr, return_to_dos, "cancelled"},
    {"FloppySwitchUndone", floppy_switch_undone, nullptr, return_to_dos, "switch undone"},
    {"HardInstallUndone", hard_install_undone, nullptr, return_to_dos, nullptr},
    {"HardSwitchUndone", hard_switch_undone, nullptr, return_to_dos, nullptr},
    {"InstallStopped", install_stopped, nullptr, return_to_dos, "stopped"},
    {"FloppySwitchStopped", floppy_switch_stopped, nullptr, return_to_dos, "switch stopped"},
    {"HardInstallStopped", hard_install_stopped, nullptr, return_to_dos, nullptr},
    {"HardSwitchStopped", hard_switch_stopped, nullptr, return_to_dos, nullptr},
    {"UnwrittenRolledBack", unwritten_rolled_back, nullptr, return_to_dos,
     "unwritten, rolled back"},
    {"UnwrittenNotRolledBack", unwritten_not_rolled_back, nullptr, return_to_dos,
     "unwritten, not rolled back"},
    {"SavedSetIncomplete", saved_set_incomplete, nullptr, return_to_dos, "kept set incomplete"},
    {"GameNotOriginal", game_not_original, nullptr, return_to_dos, "game not original"},
};

class ShippedAlert : public testing::TestWithParam<shipped_alert> {};

TEST_P(ShippedAlert, FitsInItsBoxOnTheScreen) {
    const shipped_alert &a = GetParam();
    ui_test::start_screen();
    box_record box{};
    draw_alert(&box, a.lines, a.esc, nullptr, a.enter);
    const std::vector<std::string> screen = test::screen_text();
    EXPECT_TRUE(in_one_box(screen, alert_texts(a.lines, a.esc, nullptr, a.enter)));
    if (a.run_name != nullptr) {
        test::dump d;
        d.rows = screen;
        EXPECT_EQ(test::alert_name(d), a.run_name);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ShippedAlert, testing::ValuesIn(shipped_alerts),
                         [](const auto &info) { return std::string(info.param.name); });

// An error dialog with its text and Esc choice, F1 when it has causes and Retry when it offers
// it; then its causes in the help viewer over it, at the next wait.
void expect_dialog_and_causes(const std::vector<std::string> &dialog,
                              std::vector<std::string> texts, std::uint8_t retry,
                              kzp::line_list causes, const std::vector<test::dump> &waits) {
    if (causes != nullptr) texts.push_back("F1-Possible causes");
    if (retry != 0) texts.push_back("◄─┘Retry");
    EXPECT_TRUE(in_one_box(dialog, texts));
    if (causes == nullptr) return;
    ASSERT_GE(waits.size(), 2u);
    std::vector<std::string> help = rows_of(causes);
    help.push_back("Esc-Done");
    EXPECT_TRUE(in_one_box(waits[1].rows, help));
}

// The disk-error dialog of every code, under each abort choice an operation names and before
// any is named, and then its possible causes on F1: the help viewer over it.
TEST(ShippedTexts, DiskErrorDialogsAndTheirCausesFitInTheirBoxes) {
    const char *const labels[] = {abort_installation, abort_switch, nullptr};
    std::vector<std::int16_t> codes;
    for (std::int16_t code = 0; code < disk_error_codes; ++code) codes.push_back(code);
    codes.push_back(213); // above 12: the code written in full
    for (const char *label : labels) {
        for (const std::int16_t code : codes) {
            SCOPED_TRACE("code " + std::to_string(code) + ", " + (label ? label : "no label"));
            ui_test::wait_dumps dumps;
            // F1 shows the causes, Esc closes them; Esc gives up, or Enter retries where Esc
            // cannot.
            ui_test::start_screen("F1 Esc Esc Enter", dumps.options());
            init_error_handle(label);
            handle_error(code);
            const disk_error_row &row = code < disk_error_codes ? disk_errors[code] : wide_error;
            const std::vector<test::dump> waits = dumps.read();
            // A dialog with no choice at all is a notice: it waits for nothing and stays.
            const std::vector<std::string> dialog =
                waits.empty() ? test::screen_text() : waits[0].rows;
            std::vector<std::string> texts = rows_of(disk_error_lines);
            // With no abort choice named, a dialog that waits (for Retry, or after its causes)
            // gives up under a label of its own.
            if (label != nullptr) texts.push_back(std::string("Esc-") + label);
            if (label == nullptr && (row.retry != 0 || row.causes != nullptr))
                texts.push_back("Esc-Give up");
            expect_dialog_and_causes(dialog, texts, row.retry, row.causes, waits);
        }
    }
}

// An alert drawn alone on the screen: its rows and choices in one box, and the name the
// floppy runs give it (null for an alert no floppy run shows).
void expect_alert_fits(kzp::line_list lines, const char *enter, const char *run_name,
                       const char *esc = nullptr) {
    box_record box{};
    draw_alert(&box, lines, esc, nullptr, enter);
    test::dump d;
    d.rows = test::screen_text();
    EXPECT_TRUE(in_one_box(d.rows, alert_texts(lines, esc, nullptr, enter)));
    if (run_name != nullptr) {
        EXPECT_EQ(test::alert_name(d), run_name);
    }
}

// The alerts whose first lines are filled in as they are shown, in their longest forms: each
// disk the room alert can name with five digits of kilobytes, with both of its choices, the
// put-back's room alerts, and the floppy undos' alerts naming every game disk.
TEST(ShippedTexts, FilledInAlertsFitInTheirBoxes) {
    for (const char *disk : {"your Q37 Game Disk #4", install_disk_name, hard_disk_name}) {
        for (const char *enter : {return_to_dos, put_back_files, put_back_set1_files,
                                  put_back_set2_files, put_game_disks_back}) {
            SCOPED_TRACE(std::string(disk) + ", " + enter);
            ui_test::start_screen();
            name_room_shortage(disk, 99999);
            expect_alert_fits(not_enough_room, enter, "no room");
        }
    }
    ui_test::start_screen();
    name_put_back_shortage("your Q37 Game Disk #4", 99999);
    expect_alert_fits(no_room_to_put_back, put_back_files, "no room to put back",
                      put_every_disk_back);
    expect_alert_fits(no_room_to_put_back, put_back_set2_files, "no room to put back",
                      put_every_disk_back);
    // The undos' alert with the line of the disks left at its longest, every disk in one line,
    // and with none: the alerts of a run the PC rolled back, and of a rollback it could not make.
    using enum left_as;
    struct left_case {
        left_as left[file_groups];
        const char *head;
        const char *held;
        line_list tail;
        const char *new_line; // install_left_disks as filled in, or null when it is not shown
        const char *run_name;
    };
    const left_case cases[] = {
        {{new_files, new_files, new_files},
         install_failed_head,
         new_files_held,
         install_left_tail,
         "Game Disks #2, #3 and #4 still hold new scenario files.",
         "left"},
        {{new_files, put_back, put_back},
         install_cancelled_head,
         new_files_held,
         install_left_tail,
         "Game Disk #2 still holds new scenario files.",
         "left"},
        {{new_files, new_files, new_files},
         switch_failed_head,
         other_files_held,
         floppy_switch_left_tail,
         "Game Disks #2, #3 and #4 still hold files of the other scenario.",
         "switch left"},
        {{new_files, new_files, put_back},
         switch_cancelled_head,
         other_files_held,
         floppy_switch_left_tail,
         "Game Disks #2 and #3 still hold files of the other scenario.",
         "switch left"},
        {{}, install_failed_head, "", install_rolled_back_tail, nullptr, "rolled back"},
        {{}, install_cancelled_head, "", not_rolled_back_tail, nullptr, "not rolled back"},
        {{}, switch_failed_head, "", floppy_switch_rolled_back_tail, nullptr, "switch rolled back"},
        {{}, switch_failed_head, "", not_rolled_back_tail, nullptr, "not rolled back"},
        {{}, install_failed_head, "", hard_install_rolled_back_tail, nullptr, nullptr},
        {{}, switch_failed_head, "", hard_switch_rolled_back_tail, nullptr, nullptr},
    };
    for (const left_case &c : cases) {
        SCOPED_TRACE(std::string(c.head) + " " + (c.new_line ? c.new_line : "") + " " + *c.tail);
        ui_test::start_screen();
        name_left_disks(c.left, c.head, c.held, c.tail);
        std::vector<std::string> want = {c.head};
        if (c.new_line != nullptr) want.push_back(c.new_line);
        for (line_list tail = c.tail; *tail != nullptr; ++tail) want.push_back(*tail);
        EXPECT_EQ(rows_of(left_alert), want);
        expect_alert_fits(left_alert, return_to_dos, c.run_name);
    }
}

TEST(ShippedTexts, TheWaitingNoticeFitsInItsBox) {
    ui_test::start_screen();
    show_recover_box();
    EXPECT_TRUE(in_one_box(test::screen_text(), rows_of(please_wait)));
}

// The transfer error alert of every failure code, and its causes on F1.
TEST(ShippedTexts, CopyErrorsAndTheirCausesFitInTheirBoxes) {
    for (std::int16_t code = first_copy_error; code <= last_copy_error; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        ui_test::wait_dumps dumps;
        ui_test::start_screen("F1 Esc Esc", dumps.options());
        transfer_error(code);
        const copy_error_row &row = copy_errors[code - first_copy_error];
        const std::vector<test::dump> waits = dumps.read();
        ASSERT_FALSE(waits.empty());
        expect_dialog_and_causes(waits[0].rows,
                                 {"Copy error", row.message, "Esc-Quit copying files"}, row.retry,
                                 row.causes, waits);
    }
}

// The progress box of each copy type, reading into memory and writing to disk, with every
// file name of the sets and of the updates on its status line.
TEST(ShippedTexts, ProgressBoxesFitTheirHeadingsAndEveryFileName) {
    std::vector<const char *> names(file_names, file_names + set_files);
    names.insert(names.end(), fix_names, fix_names + update_files);
    const struct {
        const char *where;
        std::int16_t action;
        const char *word;
    } passes[] = {{"memory", action_reading, "Reading "}, {"disk", action_writing, "Writing "}};
    for (std::int16_t type = copy_scenario1; type <= copy_top_scores; ++type) {
        for (const auto &pass : passes) {
            ui_test::start_screen();
            copy_message1[0] = "Copying +";
            copy_message1[1] = copy_types[type];
            copy_message1[2] = pass.where;
            show_progress(action_none, nullptr);
            const std::string heading = rows_of(copy_message1).at(0);
            for (const char *name : names) {
                SCOPED_TRACE(heading + ", " + name);
                show_progress(pass.action, name);
                EXPECT_TRUE(
                    in_one_box(test::screen_text(), {heading, pass.word + std::string(name)}));
            }
            restore_box(&progress_box);
            free_box(&progress_box);
        }
    }
}

} // namespace
