// Critical errors: an empty drive, a write-protected disk, a --fault and a host I/O error
// each reach the handler in the interrupt 24h vector from inside the failing service, and the
// handler's answer is carried out as DOS would.
#include "platform/dos/drive_table.h"
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/test_pc.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using test::int24;

// The answers a test hands to hook_int24 as a list. The handler uses them up in order, one for
// each critical error, so {retry, retry, ignore} answers three errors in a row.
constexpr std::uint8_t ignore = pc::int24_ignore;
constexpr std::uint8_t retry = pc::int24_retry;
constexpr std::uint8_t fail = pc::int24_fail;

// DOS passes the critical code in the low byte of DI and leaves the high byte undefined, hence the
// mask. For a path service, or an access answered with Fail, the program sees 19 plus this code:
// not ready is 2 and comes back as 21.
std::uint8_t error_code(const pc::int24_regs &r) {
    return static_cast<std::uint8_t>(r.di & 0xFF);
}
// Bit 0 of AH is set when the failing access was a write.
bool writing(const pc::int24_regs &r) {
    return (r.ah & 0x01) != 0;
}
// Bit 7 of AH is clear for a disk error, and only then does AL hold the drive number.
bool disk_error(const pc::int24_regs &r) {
    return (r.ah & 0x80) == 0;
}

// One code for each call of the handler, oldest first. A retried access that fails again adds
// another entry, so comparing the list checks the number of errors as well as their kinds.
std::vector<std::uint8_t> codes_seen() {
    std::vector<std::uint8_t> codes;
    for (const pc::int24_regs &r : int24.calls) codes.push_back(error_code(r));
    return codes;
}

// SetUp starts no PC: drives, protection and faults are all start options, so each test starts its
// own once its files are in place.
class Critical : public ::testing::Test {
  protected:
    void SetUp() override {
        // The same name with different contents, so that a read tells which disk is in the drive.
        test::write_file(disk1 / "FILE.TXT", "disk 1");
        test::write_file(disk2 / "FILE.TXT", "disk 2");
        test::make_dir(hard.path());
    }
    test::temp_dir disk1;
    test::temp_dir disk2;
    test::temp_dir hard;
};

TEST_F(Critical, NotReadyAnsweredWithRetryAfterTheDiskGoesInSucceeds) {
    // The "-" takes the first place in the drive's list and means no disk, so the drive starts
    // empty and disk1 is the second entry.
    test::start_pc({"--floppy", "A:-," + disk1.path()});
    test::hook_int24({retry});
    // Both count from 0: drive A: and the second entry of its list. The handler puts the disk in
    // during its call, before its Retry is carried out.
    int24.insert_drive = 0;
    int24.insert_disk = 1;
    EXPECT_EQ(test::dos_read_all("A:\\FILE.TXT"), "disk 1");
    // Only the open met the empty drive; the repeated open and the reads after it raised nothing.
    ASSERT_EQ(int24.calls.size(), 1u);
    const pc::int24_regs r = int24.calls[0];
    EXPECT_TRUE(disk_error(r));
    EXPECT_FALSE(writing(r));
    EXPECT_EQ(r.al, 0); // drive A:
    EXPECT_EQ(error_code(r), 2);
}

// Ignore and Fail both end a path service with DOS error 19 + the critical code; Fail is what
// the PC's own handler answers, without a word, until a program hooks the interrupt.
TEST_F(Critical, AnEmptyDriveFailsPathServicesWithTheCriticalCode) {
    struct op_case {
        const char *name;
        bool writes;
        // Takes the place for AX and returns whether the service succeeded, which lets services
        // with different parameters share one loop.
        std::function<bool(std::uint16_t *)> call;
    };
    // The flag expected in AH follows the service, not the open mode: an open for reading and
    // writing (mode 2) still counts as a read, while create, delete, mkdir and rename count as
    // writes.
    const op_case ops[] = {
        {"open", false, [](std::uint16_t *ax) { return pc::dos_open("B:\\FILE.TXT", 2, ax); }},
        {"create", true, [](std::uint16_t *ax) { return pc::dos_create("B:\\NEW.TXT", 0, ax); }},
        {"delete", true, [](std::uint16_t *ax) { return pc::dos_delete("B:\\FILE.TXT", ax); }},
        {"mkdir", true, [](std::uint16_t *ax) { return pc::dos_mkdir("B:\\SUB", ax); }},
        {"find", false,
         [](std::uint16_t *ax) {
             pc::find_data dta{};
             return pc::dos_find_first("B:\\*.*", 0, &dta, ax);
         }},
        {"rename", true,
         [](std::uint16_t *ax) { return pc::dos_rename("B:\\FILE.TXT", "B:\\NEW.TXT", ax); }},
    };
    for (const op_case &op : ops) {
        for (const std::uint8_t answer : {ignore, fail, std::uint8_t{0xFF}}) {
            SCOPED_TRACE(testing::Message() << op.name << ", answer " << int{answer});
            // A PC started anew for each pair, so that a handler hooked for one answer does not
            // serve the next. The 0xFF round depends on this, as it hooks none.
            test::start_pc({"--floppy", "A:" + disk1.path(), "--floppy", "B:-," + disk2.path()});
            if (answer != 0xFF) test::hook_int24({answer}); // 0xFF: the PC's own handler
            std::uint16_t ax = 0;
            EXPECT_FALSE(op.call(&ax));
            // 19 + 2, not ready.
            EXPECT_EQ(ax, 21);
            if (answer != 0xFF) {
                ASSERT_EQ(int24.calls.size(), 1u);
                // Drives count from 0 here, so 1 is B:.
                EXPECT_EQ(int24.calls[0].al, 1);
                EXPECT_EQ(error_code(int24.calls[0]), 2);
                EXPECT_EQ(writing(int24.calls[0]), op.writes);
            }
        }
    }
    // disk2 was listed for B: but never put in, so no create, delete, mkdir or rename may have
    // reached its folder.
    EXPECT_EQ(test::list_dir(disk2.path()), std::vector<std::string>{"FILE.TXT"});
}

TEST_F(Critical, EachRetryIsAnotherDiskAccess) {
    const std::string trace = hard / "trace.txt";
    test::start_pc({"--floppy", "A:-", "--trace", trace});
    test::hook_int24({retry, retry, ignore});
    EXPECT_EQ(test::open_error("A:\\FILE.TXT", 0), 21);
    EXPECT_EQ(int24.calls.size(), 3u);
    EXPECT_EQ(test::trace_lines(trace),
              (std::vector<std::string>{"1 open A:\\FILE.TXT", "2 open A:\\FILE.TXT",
                                        "3 open A:\\FILE.TXT"}));
}

// A write-protected disk refuses to be changed, yet may be opened for reading and writing,
// as on DOS; only the write itself meets the protection.
TEST_F(Critical, AProtectedDiskRaisesWriteProtectionOnEveryChange) {
    test::start_pc({"--floppy", "A:" + disk1.path() + "," + disk2.path(), "--protect", "A:1"});
    test::hook_int24({});
    EXPECT_EQ(test::create_error("A:\\NEW.TXT", 0), 19);
    EXPECT_EQ(test::delete_error("A:\\FILE.TXT"), 19);
    EXPECT_EQ(test::mkdir_error("A:\\SUB"), 19);
    EXPECT_EQ(test::rename_error("A:\\FILE.TXT", "A:\\NEW.TXT"), 19);
    std::uint16_t ax = 0;
    ASSERT_TRUE(pc::dos_open("A:\\FILE.TXT", 2, &ax));
    const std::uint16_t h = ax;
    EXPECT_EQ(int24.calls.size(), 4u);
    bool ok = false;
    EXPECT_EQ(test::write_bytes(h, "changed", &ok), 0); // Ignore: no bytes, no error
    EXPECT_TRUE(ok);
    pc::dos_close(h, &ax);
    EXPECT_EQ(codes_seen(), (std::vector<std::uint8_t>{0, 0, 0, 0, 0}));
    for (const pc::int24_regs &r : int24.calls) EXPECT_TRUE(writing(r));
    EXPECT_EQ(test::list_dir(disk1.path()), std::vector<std::string>{"FILE.TXT"});
    EXPECT_EQ(test::read_file(disk1 / "FILE.TXT"), "disk 1");

    // The other disk of the drive is not protected.
    ASSERT_TRUE(pc::change_disk(0, 1));
    EXPECT_EQ(test::dos_write_new("A:\\NEW.TXT", "new"), 0);
    EXPECT_EQ(test::read_file(disk2 / "NEW.TXT"), "new");
    EXPECT_EQ(int24.calls.size(), 5u);
}

TEST_F(Critical, AFailedWriteToAProtectedDiskReportsTheCriticalCode) {
    test::start_pc({"--fixed", "C:" + disk1.path(), "--protect", "C:1"});
    std::uint16_t ax = 0;
    ASSERT_TRUE(pc::dos_open("C:\\FILE.TXT", 1, &ax));
    bool ok = true;
    EXPECT_EQ(test::write_bytes(ax, "changed", &ok), 19);
    EXPECT_FALSE(ok);
    EXPECT_EQ(test::read_file(disk1 / "FILE.TXT"), "disk 1");
}

TEST_F(Critical, AFaultFailsItsNumberOfMatchingAccessesThenLetsThemThrough) {
    test::write_file(hard / "FILE.TXT", "hard");
    // A fault reads error:operation:pattern:times. The first two opens fail and are retried, and
    // the third goes through.
    test::start_pc({"--fixed", "C:" + hard.path(), "--fault", "not-ready:open:C:\\FILE.TXT:2"});
    test::hook_int24({retry, retry});
    EXPECT_EQ(test::dos_read_all("c:/file.txt"), "hard");
    EXPECT_EQ(codes_seen(), (std::vector<std::uint8_t>{2, 2}));
    // The fault is spent, so this open raises nothing and the count of calls stays at two.
    EXPECT_EQ(test::dos_read_all("C:\\FILE.TXT"), "hard");
    EXPECT_EQ(int24.calls.size(), 2u);
}

TEST_F(Critical, AnAlwaysFaultNeverLetsTheAccessThrough) {
    test::write_file(hard / "FILE.TXT", "hard");
    test::start_pc(
        {"--fixed", "C:" + hard.path(), "--fault", "read-fault:read:*\\file.txt:always"});
    test::hook_int24({retry, retry, retry, ignore, fail});
    std::uint16_t ax = 0;
    ASSERT_TRUE(pc::dos_open("C:\\FILE.TXT", 0, &ax));
    const std::uint16_t h = ax;
    EXPECT_EQ(test::read_bytes(h, 10), "");         // ignored: no bytes
    EXPECT_EQ(test::read_bytes(h, 10), "error 30"); // 19 + read fault
    EXPECT_EQ(codes_seen(), (std::vector<std::uint8_t>{11, 11, 11, 11, 11}));
}

TEST_F(Critical, FaultsMatchTheirOperationAndPattern) {
    test::write_file(hard / "SUB/A.TXT", "a");
    test::write_file(hard / "OTHER.TXT", "other");
    test::start_pc({"--fixed", "C:" + hard.path(), "--fault", "general:any:c:\\sub\\*:always",
                    "--fault", "write-fault:write:C:\\OTHER.TXT:always", "--fault",
                    "7:mkdir:C:\\N?W:2"});
    test::hook_int24({});
    EXPECT_EQ(test::dos_read_all("C:\\SUB\\A.TXT"), "error 31");
    EXPECT_EQ(test::dos_write_new("C:\\SUB\\B.TXT", "b"), 31);
    EXPECT_EQ(test::dos_read_all("C:\\OTHER.TXT"), "other");
    EXPECT_EQ(test::mkdir_error("C:\\NEW"), 26);
    // The pattern meets the canonical path, not the text the program gave.
    EXPECT_EQ(test::mkdir_error("c:\\now\\..\\naw"), 26);
    EXPECT_EQ(test::mkdir_error("C:\\NEW"), 0); // its two times are used up
    std::uint16_t ax = 0;
    ASSERT_TRUE(pc::dos_open("C:\\OTHER.TXT", 2, &ax));
    EXPECT_EQ(test::write_bytes(ax, "x"), 0);
    EXPECT_EQ(codes_seen(), (std::vector<std::uint8_t>{12, 12, 7, 7, 10}));
}

// The new services meet faults by their own operation names, on the path they work on: a
// find on its pattern, a rename on the old name, the free-space query on the drive's root.
TEST_F(Critical, FindRenameAndFreeSpaceMeetTheirFaults) {
    test::write_file(hard / "FILE.TXT", "hard");
    test::start_pc({"--fixed", "C:" + hard.path(), "--fault", "2:find:C:\\*.TXT", "--fault",
                    "12:rename:C:\\FILE.TXT", "--fault", "10:free:C:\\"});
    test::hook_int24({retry, fail, ignore});
    EXPECT_EQ(test::find_name("C:\\*.TXT"), "FILE.TXT");
    EXPECT_EQ(test::rename_error("C:\\FILE.TXT", "C:\\NEW.TXT"), 31);
    EXPECT_FALSE(test::free_space_of(3).ok);
    EXPECT_EQ(codes_seen(), (std::vector<std::uint8_t>{2, 12, 10}));
    EXPECT_FALSE(writing(int24.calls[0]));
    EXPECT_TRUE(writing(int24.calls[1]));
    EXPECT_FALSE(writing(int24.calls[2]));
    EXPECT_EQ(test::list_dir(hard.path()), std::vector<std::string>{"FILE.TXT"});
    // Each fault fired its one time.
    EXPECT_EQ(test::rename_error("C:\\FILE.TXT", "C:\\NEW.TXT"), 0);
    EXPECT_TRUE(test::free_space_of(3).ok);
    EXPECT_EQ(int24.calls.size(), 3u);
}

TEST_F(Critical, OfFaultsMatchingOneAccessTheFirstWithTimesLeftFires) {
    test::start_pc({"--fixed", "C:" + hard.path(), "--fault", "write-fault:write:*", "--fault",
                    "12:write:*.TXT"});
    test::hook_int24({retry, retry, retry});
    std::uint16_t ax = 0;
    ASSERT_TRUE(pc::dos_create("C:\\NEW.TXT", 0, &ax)); // no fault is for a create of it
    bool ok = false;
    EXPECT_EQ(test::write_bytes(ax, "new", &ok), 3);
    EXPECT_TRUE(ok);
    pc::dos_close(ax, &ax);
    EXPECT_EQ(test::read_file(hard / "NEW.TXT"), "new");
    // The second fault did not count the access that the first one failed.
    EXPECT_EQ(codes_seen(), (std::vector<std::uint8_t>{10, 12}));
}

// Whatever the answer to an error on closing, the handle is closed and the file written.
TEST_F(Critical, AFailedCloseStillClosesAndKeepsTheFile) {
    test::start_pc({"--fixed", "C:" + hard.path(), "--fault", "general:close:C:\\NEW.DAT"});
    std::uint16_t ax = 0;
    ASSERT_TRUE(pc::dos_create("C:\\NEW.DAT", 0, &ax));
    const std::uint16_t h = ax;
    EXPECT_EQ(test::write_bytes(h, "new"), 3);
    EXPECT_FALSE(pc::dos_close(h, &ax));
    EXPECT_EQ(ax, 31);
    EXPECT_FALSE(pc::dos_close(h, &ax));
    EXPECT_EQ(ax, 6);
    EXPECT_EQ(test::list_dir(hard.path()), std::vector<std::string>{"NEW.DAT"});
    EXPECT_EQ(test::read_file(hard / "NEW.DAT"), "new");
}

// The host's own I/O errors: /proc/self/mem fails with EIO at address 0 both ways, which
// makes it a disk with a bad sector.
TEST_F(Critical, HostIoErrorsAreReadAndWriteFaults) {
    test::start_pc({"--fixed", "C:/proc/self"});
    test::hook_int24({fail, fail});
    std::uint16_t ax = 0;
    ASSERT_TRUE(pc::dos_open("C:\\MEM", 2, &ax));
    const std::uint16_t h = ax;
    EXPECT_EQ(test::read_bytes(h, 16), "error 30");
    bool ok = true;
    EXPECT_EQ(test::write_bytes(h, "x", &ok), 29);
    EXPECT_FALSE(ok);
    pc::dos_close(h, &ax);
    ASSERT_EQ(int24.calls.size(), 2u);
    EXPECT_EQ(codes_seen(), (std::vector<std::uint8_t>{11, 10}));
    EXPECT_FALSE(writing(int24.calls[0]));
    EXPECT_TRUE(writing(int24.calls[1]));
    EXPECT_EQ(int24.calls[0].al, 2);
}

TEST_F(Critical, TheTraceListsEveryAccessWithItsCanonicalPath) {
    test::write_file(hard / "game/top.dat", "top");
    // Kept outside the folder that serves as C:, so the trace is no part of the disk under test.
    const std::string trace = disk2 / "trace.txt";
    test::start_pc({"--fixed", "C:" + hard.path(), "--trace", trace});
    // Four accesses: an open, two reads and a close. The slashes, the "." and the lower case are
    // gone from the traced path.
    EXPECT_EQ(test::dos_read_all("c:/game/./top.dat"), "top");
    std::uint16_t ax = 0;
    pc::dos_mkdir("C:\\GAME\\SS1", &ax);
    EXPECT_EQ(test::dos_write_new("C:\\GAME\\SS1\\TOP.DAT", "top"), 0);
    pc::dos_delete("C:\\GAME\\TOP.DAT", &ax);
    pc::find_data dta{};
    pc::dos_find_first("c:\\game\\ss1\\*.dat", 0, &dta, &ax);
    // Without a backslash the name is taken from the current directory of C:, here the root. No
    // such file is there, but the access is listed all the same.
    pc::dos_find_first("C:TOP.DAT", 0, &dta, &ax);
    pc::dos_rename("C:\\GAME\\SS1\\TOP.DAT", "C:\\GAME\\TOP.DAT", &ax);
    std::uint16_t bx = 0, cx = 0, dx = 0;
    pc::dos_get_free_space(3, &ax, &bx, &cx, &dx);
    // One count runs through all the services. The rename is listed under its old name only, and
    // the free-space query under the drive's root.
    EXPECT_EQ(test::trace_lines(trace), (std::vector<std::string>{
                                            "1 open C:\\GAME\\TOP.DAT",
                                            "2 read C:\\GAME\\TOP.DAT",
                                            "3 read C:\\GAME\\TOP.DAT",
                                            "4 close C:\\GAME\\TOP.DAT",
                                            "5 mkdir C:\\GAME\\SS1",
                                            "6 create C:\\GAME\\SS1\\TOP.DAT",
                                            "7 write C:\\GAME\\SS1\\TOP.DAT",
                                            "8 close C:\\GAME\\SS1\\TOP.DAT",
                                            "9 delete C:\\GAME\\TOP.DAT",
                                            "10 find C:\\GAME\\SS1\\*.DAT",
                                            "11 find C:\\TOP.DAT",
                                            "12 rename C:\\GAME\\SS1\\TOP.DAT",
                                            "13 free C:\\",
                                        }));
}

} // namespace
