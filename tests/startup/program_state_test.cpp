// The program put back as loaded: a run in-process writes the state of every module, and the
// reset gives each variable its value at load again, whatever ran before.
#include "dos/dskerr.h"
#include "dos/handlerr.h"
#include "dos/setup.h"
#include "dos/stdio.h"
#include "installer/files.h"
#include "installer/game_disks.h"
#include "installer/messages.h"
#include "installer/setup.h"
#include "installer/state.h"
#include "installer/steps.h"
#include "startup/program_state.h"
#include "tests/support/files.h"
#include "tests/support/game.h"
#include "tests/support/test_pc.h"
#include "transfer/buffers.h"
#include "transfer/passes.h"
#include "transfer/progress.h"
#include "ui/boxes.h"
#include "ui/disp.h"

#include <gtest/gtest.h>

namespace {

bool is_empty(const kzp::box_record &box) {
    return box.x == 0 && box.y == 0 && box.width == 0 && box.height == 0 && pc::is_null(box.saved);
}

bool is_empty(const kzp::transfer_buffer &buffer) {
    return pc::is_null(buffer.base) && pc::is_null(buffer.next) && buffer.size == 0 &&
           buffer.left == 0;
}

// The set-up on a hard-disk PC, a failed and a good write pass, a given-up disk error whose
// waiting notice stays up, the codes patched into both general-failure texts, and the rest by
// hand where no short run reaches it.
void run_something(const std::string &root) {
    const test::hard_pc pc = test::make_hard_pc(root, false);
    test::start_pc({"--floppy", "A:" + pc.install, "--fixed", "C:" + pc.c, "--keys", "Esc Esc"});
    kzp::init_program();
    kzp::set_game_root();
    ASSERT_TRUE(
        kzp::read(kzp::file_list1, 1, 2, kzp::belkora_path, &kzp::buffer1, kzp::copy_scenario1));
    ASSERT_FALSE(kzp::write(kzp::file_list1, 1, 2, "C:\\NO\\SUCH", kzp::copy_top_scores)); // Esc
    ASSERT_TRUE(kzp::write(kzp::file_list1, 1, 2, "C:\\", kzp::copy_top_scores));
    kzp::init_error_handle(kzp::abort_installation);
    kzp::handle_error(0); // Esc: given up, with the waiting notice
    kzp::handle_error(5);
    kzp::handle_error(20);
    kzp::file_readable("C:\\NONE");
    kzp::huge_error = 5;
    kzp::disk_writes.replaced[1] = 4;
    kzp::disk_writes.added[1][0] = kzp::update_paths[0];
    kzp::set1_read[1] = true;
    kzp::failed_replaced = true;
    kzp::not_enough_room_disk[0] = 'x';
    kzp::install_left_disks[0] = 'x';
    kzp::left_alert[0] = kzp::install_failed_head;
    kzp::disp_seta(0x4E);
}

TEST(ResetProgramState, PutsBackEveryVariableAsLoaded) {
    test::temp_dir dir;
    run_something(dir.path());
    // The run did write what is checked below.
    ASSERT_EQ(kzp::dest_media, 1);
    ASSERT_EQ(kzp::files_written, 2);
    ASSERT_EQ(kzp::critical_recover, 1);
    ASSERT_STREQ(kzp::general_failure, "General failure 5 ");
    ASSERT_STREQ(kzp::general_failure_wide, "General failure 20 ");

    kzp::reset_program_state();

    // The driver: the path table with no drive letters, no game root.
    EXPECT_STREQ(kzp::installed_q37_file, "?:\\BELKORA\\Q37\\PS.EXE");
    EXPECT_STREQ(kzp::installed_ss1, "?:\\BELKORA\\Q37\\SS1\\TOP.DAT");
    EXPECT_STREQ(kzp::belkora_path, "?:\\BELKORA\\Q37");
    EXPECT_STREQ(kzp::ss1_path, "?:\\BELKORA\\Q37\\SS1");
    EXPECT_STREQ(kzp::ss2_path, "?:\\BELKORA\\Q37\\SS2");
    EXPECT_STREQ(kzp::floppy_path, "?:\\");
    EXPECT_STREQ(kzp::dest_path, "");
    EXPECT_EQ(kzp::dest_media, 0);
    EXPECT_STREQ(kzp::source_path, "");
    EXPECT_EQ(kzp::source_media, 0);
    EXPECT_STREQ(kzp::game_root, "?:\\");
    EXPECT_STREQ(kzp::not_enough_room_disk, "");
    EXPECT_STREQ(kzp::not_enough_room_size, "");
    EXPECT_STREQ(kzp::install_left_disks, "");
    EXPECT_EQ(kzp::left_alert[0], nullptr);
    for (int g = 0; g < kzp::file_groups; ++g) {
        EXPECT_STREQ(kzp::game_markers[g], "") << g;
        EXPECT_EQ(kzp::disk_writes.replaced[g], 0) << g;
        EXPECT_EQ(kzp::disk_writes.added[g][0], nullptr) << g;
        EXPECT_FALSE(kzp::set1_read[g]) << g;
    }
    for (int i = 0; i < kzp::set_files; ++i) EXPECT_STREQ(kzp::game_files[i], "") << i;

    // The transfer: no buffers, no lists, no heading, no progress box.
    EXPECT_TRUE(is_empty(kzp::buffer1));
    EXPECT_TRUE(is_empty(kzp::buffer2));
    EXPECT_TRUE(is_empty(kzp::buffer3));
    EXPECT_TRUE(pc::is_null(kzp::file_list1));
    EXPECT_TRUE(pc::is_null(kzp::file_list2));
    EXPECT_TRUE(pc::is_null(kzp::fix_list));
    EXPECT_EQ(kzp::files_written, 0);
    EXPECT_FALSE(kzp::failed_replaced);
    EXPECT_TRUE(kzp::marks.empty());
    EXPECT_TRUE(kzp::kept_aside.empty());
    for (const char *entry : kzp::copy_message1) EXPECT_EQ(entry, nullptr);
    EXPECT_TRUE(is_empty(kzp::progress_box));

    // The DOS layer: no error, no hook, the dialog unnamed, the placeholders back.
    EXPECT_EQ(kzp::dos_error, 0);
    EXPECT_EQ(kzp::huge_error, 0);
    EXPECT_EQ(kzp::old_diskerr, nullptr);
    EXPECT_EQ(kzp::critical_error, 0);
    EXPECT_EQ(kzp::critical_flag, 0);
    EXPECT_EQ(kzp::critical_label, nullptr);
    EXPECT_STREQ(kzp::disk_error_lines[0], "Disk Error");
    EXPECT_EQ(kzp::disk_error_lines[1], nullptr);
    EXPECT_EQ(kzp::disk_error_lines[2], nullptr);
    EXPECT_STREQ(kzp::general_failure, "General failure ##");
    EXPECT_STREQ(kzp::general_failure_wide, "General failure ###");

    // The user interface: the normal attribute, no box buffer, no waiting notice.
    EXPECT_EQ(kzp::disp_attr, kzp::attr_normal);
    EXPECT_TRUE(pc::is_null(kzp::box_buffer));
    EXPECT_EQ(kzp::box_buffer_used, 0);
    EXPECT_TRUE(is_empty(kzp::critical_box));
    EXPECT_EQ(kzp::critical_recover, 0);
}

// The rows of the disk-error table still point at the texts the reset puts back.
TEST(ResetProgramState, KeepsTheDiskErrorRowsOnTheGeneralFailureTexts) {
    kzp::reset_program_state();
    EXPECT_EQ(kzp::disk_errors[12].message, kzp::general_failure);
    EXPECT_EQ(kzp::wide_error.message, kzp::general_failure_wide);
    EXPECT_STREQ(kzp::disk_errors[12].message, "General failure ##");
}

} // namespace
