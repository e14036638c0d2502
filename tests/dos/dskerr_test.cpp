// The hook on interrupt 24h: installed and removed through the PC's vector, passing what is
// not a disk error to the earlier handler, and answering DOS from the dialog.
#include "dos/dskerr.h"
#include "dos/handlerr.h"
#include "dos/stdio.h"
#include "dos/util.h"
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/test_pc.h"
#include "ui/boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An earlier handler of interrupt 24h: remembers what it was given and answers Fail.
struct earlier_handler {
    int calls = 0;
    pc::int24_regs regs{};
};
earlier_handler earlier;

std::uint8_t earlier_fails(pc::int24_regs regs) {
    ++earlier.calls;
    earlier.regs = regs;
    return pc::int24_fail;
}

// Keys for a dialog that should not come up, so that one that does fails the test instead of
// running out of keys.
constexpr const char *spare_keys = "Esc Enter Esc Enter";

class DiskErrorHook : public ::testing::Test {
  protected:
    test::temp_dir dir;
    std::string c = dir / "c";
    std::string dumps_file = dir / "dumps.txt";

    void SetUp() override {
        earlier = {};
        test::write_file(c + "/F.DAT", "hello");
    }

    void start(std::vector<std::string> options, const std::string &keys) {
        options.insert(options.end(), {"--screens", dumps_file, "--keys", keys});
        test::start_pc(options);
        kzp::init_boxes();
    }

    std::size_t dump_count() const {
        const std::string text = test::read_file(dumps_file);
        return text == "<missing>" ? 0 : test::parse_dumps(text).size();
    }
};

TEST_F(DiskErrorHook, InstalledUntilReset) {
    start({"--fixed", "C:" + c}, "");
    const pc::int24_handler before = pc::dos_get_vector(0x24);
    kzp::init_diskerr();
    EXPECT_EQ(pc::dos_get_vector(0x24), &kzp::diskerr_handler);
    EXPECT_EQ(kzp::old_diskerr, before);
    kzp::reset_diskerr();
    EXPECT_EQ(pc::dos_get_vector(0x24), before);
}

TEST_F(DiskErrorHook, NotADiskErrorGoesToTheEarlierHandlerUntouched) {
    start({"--fixed", "C:" + c}, spare_keys);
    pc::dos_set_vector(0x24, earlier_fails);
    kzp::init_diskerr();
    const std::vector<std::uint16_t> screen = test::screen_cells();

    const pc::int24_regs cases[] = {
        {0x1A, 0x80, 0x0002}, {0x38, 0xFF, 0x120B}, {0x00, 0xC1, 0xFFFF}};
    for (const pc::int24_regs &regs : cases) {
        SCOPED_TRACE(regs.al);
        earlier = {};
        EXPECT_EQ(pc::dos_get_vector(0x24)(regs), pc::int24_fail);
        EXPECT_EQ(earlier.calls, 1);
        EXPECT_EQ(earlier.regs.ah, regs.ah);
        EXPECT_EQ(earlier.regs.al, regs.al);
        EXPECT_EQ(earlier.regs.di, regs.di);
    }
    EXPECT_EQ(test::screen_cells(), screen);
    EXPECT_EQ(dump_count(), 0u) << "no dialog waited for a key";
    EXPECT_EQ(kzp::critical_error, 0);
}

TEST_F(DiskErrorHook, AfterResetTheEarlierHandlerAnswersDiskErrors) {
    start({"--fixed", "C:" + c, "--fault", "not-ready:open:C:\\F.DAT:always"}, spare_keys);
    pc::dos_set_vector(0x24, earlier_fails);
    kzp::init_diskerr();
    kzp::init_error_handle("Abort scenario installation");
    kzp::reset_diskerr();
    EXPECT_EQ(pc::dos_get_vector(0x24), &earlier_fails);

    EXPECT_EQ(kzp::open("C:\\F.DAT", 0), 0);
    EXPECT_EQ(earlier.calls, 1);
    EXPECT_EQ(earlier.regs.al, 2) << "drive C:";
    EXPECT_EQ(earlier.regs.di & 0xFF, 2) << "drive not ready";
    EXPECT_EQ(dump_count(), 0u);
    EXPECT_EQ(kzp::critical_error, 0);
}

TEST_F(DiskErrorHook, BeforeInitDiskerrNothingIsShown) {
    start({"--floppy", "A:-"}, spare_keys);
    EXPECT_EQ(kzp::file_exists("A:\\F.DAT"), 0);
    EXPECT_EQ(dump_count(), 0u);
    EXPECT_EQ(kzp::critical_error, 0);
}

// The dialog's answer goes back to DOS: Retry 1, Ignore 0, whatever DI's high byte holds.
TEST_F(DiskErrorHook, AnswersTheDialogsChoice) {
    start({"--fixed", "C:" + c}, "Enter Esc");
    kzp::init_diskerr();
    kzp::init_error_handle("Abort scenario installation");
    const pc::int24_handler handler = pc::dos_get_vector(0x24);
    EXPECT_EQ(handler({0x38, 0x00, 0x4B02}), pc::int24_retry);
    EXPECT_EQ(kzp::critical_error, 0);
    EXPECT_EQ(std::string(kzp::disk_error_lines[1]), "Drive not ready");
    EXPECT_EQ(handler({0x39, 0x02, 0xFF0A}), pc::int24_ignore);
    EXPECT_EQ(kzp::critical_error, 1);
    EXPECT_EQ(std::string(kzp::disk_error_lines[1]), "Write error");
    EXPECT_EQ(dump_count(), 2u);
}

// An empty drive met inside open: the dialog comes up before open returns, the disk goes
// in, and Retry makes the open succeed as if nothing had happened.
TEST_F(DiskErrorHook, EmptyDriveRetriedAfterInsertingTheDisk) {
    const std::string disk = dir / "disk";
    test::write_file(disk + "/F.DAT", "hello");
    start({"--floppy", "A:-," + disk}, "insert:A:2 Enter");
    kzp::init_diskerr();
    kzp::init_error_handle("Abort scenario installation");

    const std::uint16_t handle = kzp::open("A:\\F.DAT", 0);
    ASSERT_NE(handle, 0);
    EXPECT_EQ(kzp::dos_error, 0);
    EXPECT_EQ(kzp::critical_error, 0);
    EXPECT_EQ(dump_count(), 1u);
    const pc::far_ptr memory = kzp::halloc(16);
    ASSERT_FALSE(pc::is_null(memory));
    EXPECT_EQ(kzp::hread(memory, 16, handle), 5);
    EXPECT_EQ(test::bytes_at(memory, 5), "hello");
    kzp::close(handle);
}

} // namespace
