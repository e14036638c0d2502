// DOS file services on a host directory: what a host file's permission bits mean to DOS, the
// error codes, the handle table, the safe replacement of a created file, and the free space
// that --free sets.
#include "platform/dos/dos_files.h"
#include "platform/dos/drive_table.h"
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/test_pc.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The host's owner bits decide, whoever runs the tests (root included): no write bit is DOS's
// read-only attribute, no read bit makes the file unreadable.
TEST(DosFiles, OwnerPermissionBitsDecideAccess) {
    struct mode_case {
        unsigned mode;
        std::uint16_t read, write, read_write, create, remove; // 0 or the DOS error
    };
    const mode_case cases[] = {
        {0644, 0, 0, 0, 0, 0}, {0444, 0, 5, 5, 5, 5}, {0400, 0, 5, 5, 5, 5}, {0200, 5, 0, 5, 0, 0},
        {0000, 5, 5, 5, 5, 5}, {0044, 5, 5, 5, 5, 5}, // group and others' bits do not count
    };
    for (const mode_case &c : cases) {
        test::temp_dir dir;
        test::write_file(dir / "FILE.DAT", "old");
        test::set_mode(dir / "FILE.DAT", c.mode);
        test::start_pc({"--fixed", "C:" + dir.path()});
        SCOPED_TRACE(testing::Message() << "mode " << std::oct << c.mode);
        EXPECT_EQ(test::open_error("C:\\FILE.DAT", 0), c.read);
        EXPECT_EQ(test::open_error("C:\\FILE.DAT", 1), c.write);
        EXPECT_EQ(test::open_error("C:\\FILE.DAT", 2), c.read_write);
        EXPECT_EQ(test::create_error("C:\\FILE.DAT"), c.create);
        if (c.create != 0 && (c.mode & 0400) != 0) { // the test itself may not read it otherwise
            EXPECT_EQ(test::read_file(dir / "FILE.DAT"), "old");
        }
        EXPECT_EQ(test::delete_error("C:\\FILE.DAT"), c.remove);
        EXPECT_EQ(test::exists(dir / "FILE.DAT"), c.remove != 0);
    }
}

// A handle for reading reads the file it opened, even once the path names another.
TEST(DosFiles, AHandleForReadingReadsTheFileItOpened) {
    test::temp_dir dir;
    test::write_file(dir / "FILE.DAT", "opened");
    test::write_file(dir / "OTHER.DAT", "other");
    test::start_pc({"--fixed", "C:" + dir.path()});
    const std::uint16_t handle = test::must_open("C:\\FILE.DAT", 0);
    ASSERT_EQ(std::rename((dir / "OTHER.DAT").c_str(), (dir / "FILE.DAT").c_str()), 0);
    EXPECT_EQ(test::read_bytes(handle, 100), "opened");
    test::close_handle(handle);
}

// A directory's owner bits count the same way: without the write bit nothing is made in it or
// taken out of it, without the read and search bits nothing in it is found.
TEST(DosFiles, OwnerPermissionBitsOfADirectoryDecideWhatHappensInIt) {
    test::temp_dir dir;
    test::write_file(dir / "LOCKED/FILE.DAT", "locked");
    test::write_file(dir / "SHUT/FILE.DAT", "shut");
    test::write_file(dir / "SHUT/SUB/FILE.DAT", "deeper");
    test::set_mode(dir / "LOCKED", 0555);
    test::set_mode(dir / "SHUT", 0300);
    test::start_pc({"--fixed", "C:" + dir.path()});
    EXPECT_EQ(test::dos_read_all("C:\\LOCKED\\FILE.DAT"), "locked");
    // Changed in place, not in the directory.
    EXPECT_EQ(test::open_error("C:\\LOCKED\\FILE.DAT", 2), 0);
    EXPECT_EQ(test::create_error("C:\\LOCKED\\FILE.DAT"), 5);
    EXPECT_EQ(test::create_error("C:\\LOCKED\\NEW.DAT"), 5);
    EXPECT_EQ(test::delete_error("C:\\LOCKED\\FILE.DAT"), 5);
    EXPECT_EQ(test::delete_error("C:\\LOCKED\\NONE.DAT"), 2);
    EXPECT_EQ(test::mkdir_error("C:\\LOCKED\\SUB"), 5);
    EXPECT_EQ(test::list_dir(dir / "LOCKED"), std::vector<std::string>{"FILE.DAT"});
    EXPECT_EQ(test::dos_read_all("C:\\SHUT\\FILE.DAT"), "error 2");
    EXPECT_EQ(test::dos_read_all("C:\\SHUT\\SUB\\FILE.DAT"), "error 3");
    EXPECT_EQ(test::open_error("C:\\SHUT", 0), 5); // still a directory
}

TEST(DosFiles, DirectoriesAndMissingNamesGiveDosErrors) {
    test::temp_dir dir;
    test::make_dir(dir / "GAMES");
    test::write_file(dir / "FILE.DAT", "file");
    test::start_pc({"--fixed", "C:" + dir.path()});
    struct error_case {
        const char *what;
        std::uint16_t error;
        std::uint16_t expected;
    };
    const error_case cases[] = {
        {"open a directory", test::open_error("C:\\GAMES", 0), 5},
        {"open the root", test::open_error("C:\\", 0), 5},
        {"create over a directory", test::create_error("C:\\GAMES"), 5},
        {"delete a directory", test::delete_error("C:\\GAMES"), 5},
        {"mkdir an existing directory", test::mkdir_error("C:\\GAMES"), 5},
        {"mkdir over a file", test::mkdir_error("C:\\FILE.DAT"), 5},
        {"mkdir the root", test::mkdir_error("C:\\"), 5},
        {"open a missing file", test::open_error("C:\\NONE.DAT", 0), 2},
        {"delete a missing file", test::delete_error("C:\\NONE.DAT"), 2},
        {"open in a missing directory", test::open_error("C:\\NONE\\FILE.DAT", 0), 3},
        {"create in a missing directory", test::create_error("C:\\NONE\\FILE.DAT"), 3},
        {"delete in a missing directory", test::delete_error("C:\\NONE\\FILE.DAT"), 3},
        {"mkdir in a missing directory", test::mkdir_error("C:\\NONE\\SUB"), 3},
        {"create under a file", test::create_error("C:\\FILE.DAT\\X"), 3},
    };
    for (const error_case &c : cases) EXPECT_EQ(c.error, c.expected) << c.what;
    EXPECT_EQ(test::list_dir(dir.path()), (std::vector<std::string>{"FILE.DAT", "GAMES"}));
}

TEST(DosFiles, FifteenFilesMayBeOpenAtOnce) {
    test::temp_dir dir;
    test::write_file(dir / "FILE.DAT", "file");
    test::start_pc({"--fixed", "C:" + dir.path()});
    std::vector<std::uint16_t> handles;
    for (int i = 0; i < 15; ++i) handles.push_back(test::must_open("C:\\FILE.DAT", 0));
    for (int i = 0; i < 15; ++i) EXPECT_EQ(handles[static_cast<std::size_t>(i)], 5 + i);
    EXPECT_EQ(test::open_error("C:\\FILE.DAT", 0), 4);
    EXPECT_EQ(test::create_error("C:\\NEW.DAT", 0), 4);
    test::close_handle(9);
    EXPECT_EQ(test::must_open("C:\\FILE.DAT", 0), 9);
    // Handles that are not open, including the standard devices 0 to 4 this PC has none of.
    std::uint16_t ax = 0;
    for (const std::uint16_t bad : {0, 4, 20, 0xFFFF}) {
        EXPECT_FALSE(pc::dos_close(bad, &ax)) << bad;
        EXPECT_EQ(ax, 6);
    }
    for (const std::uint16_t h : handles) pc::dos_close(h, &ax);
    EXPECT_FALSE(pc::dos_close(5, &ax));
    EXPECT_EQ(ax, 6);
}

TEST(DosFiles, AHandleReadsAndWritesOnlyAsItWasOpened) {
    test::temp_dir dir;
    test::write_file(dir / "FILE.DAT", "abcdef");
    test::start_pc({"--fixed", "C:" + dir.path()});
    const std::uint16_t reading = test::must_open("C:\\FILE.DAT", 0);
    std::uint16_t ax = 0;
    EXPECT_FALSE(pc::dos_write(reading, test::scratch_memory, 1, &ax));
    EXPECT_EQ(ax, 5);
    test::close_handle(reading);
    const std::uint16_t writing = test::must_open("C:\\FILE.DAT", 1);
    EXPECT_EQ(test::read_bytes(writing, 6), "error 5");
    EXPECT_EQ(test::write_bytes(writing, "AB"), 2);
    test::close_handle(writing);
    EXPECT_EQ(test::read_file(dir / "FILE.DAT"), "ABcdef");
}

// An opened file is changed in place, as on DOS; a write of 0 bytes cuts the file at the
// position, as DOS's write function does.
TEST(DosFiles, WritesToAnOpenedFileChangeItInPlace) {
    test::temp_dir dir;
    test::write_file(dir / "FILE.DAT", "abcdefgh");
    test::start_pc({"--fixed", "C:" + dir.path()});
    const std::uint16_t h = test::must_open("C:\\FILE.DAT", 2);
    std::uint32_t pos = 0;
    ASSERT_TRUE(pc::dos_seek(h, 0, 2, &pos));
    EXPECT_EQ(test::write_bytes(h, "XY"), 2);
    EXPECT_EQ(test::read_bytes(h, 3), "efg");
    EXPECT_EQ(test::read_file(dir / "FILE.DAT"), "abXYefgh");
    ASSERT_TRUE(pc::dos_seek(h, 1, -1, &pos)); // back onto 'g'
    EXPECT_EQ(pos, 6u);
    EXPECT_EQ(test::write_bytes(h, ""), 0);
    EXPECT_EQ(test::read_file(dir / "FILE.DAT"), "abXYef");
    ASSERT_TRUE(pc::dos_seek(h, 2, 0, &pos));
    EXPECT_EQ(pos, 6u);
    test::close_handle(h);
}

// Reads in the pieces DOS's 64 KB segments allow get every byte of a file and then nothing,
// whatever its length; a write after the end was met makes the new bytes readable.
TEST(DosFiles, ReadsGetTheWholeFileAndThenNothing) {
    for (const std::size_t length : {0u, 1u, 8212u, 65535u, 65536u, 70000u}) {
        SCOPED_TRACE(length);
        test::temp_dir dir;
        std::string bytes(length, '\0');
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('a' + i % 23);
        test::write_file(dir / "FILE.DAT", bytes);
        test::start_pc({"--fixed", "C:" + dir.path()});
        const std::uint16_t h = test::must_open("C:\\FILE.DAT", 0);
        std::string got;
        std::uint16_t ax = 0;
        // As a huge read at offset 0 asks: 65535 bytes, then 1 to reach the next segment.
        for (int piece = 0; piece < 6; ++piece) {
            const std::uint16_t want = piece % 2 == 0 ? 0xFFFF : 1;
            ASSERT_TRUE(pc::dos_read(h, test::scratch_memory, want, &ax));
            got += test::bytes_at(test::scratch_memory, ax);
        }
        EXPECT_TRUE(got == bytes) << got.size() << " bytes read";
        test::close_handle(h);
    }
    test::temp_dir dir;
    test::write_file(dir / "FILE.DAT", "abc");
    test::start_pc({"--fixed", "C:" + dir.path()});
    const std::uint16_t h = test::must_open("C:\\FILE.DAT", 2);
    EXPECT_EQ(test::read_bytes(h, 10), "abc");
    EXPECT_EQ(test::read_bytes(h, 10), "");
    EXPECT_EQ(test::write_bytes(h, "def"), 3);
    std::uint32_t pos = 0;
    ASSERT_TRUE(pc::dos_seek(h, 0, 1, &pos));
    EXPECT_EQ(test::read_bytes(h, 10), "bcdef");
    ASSERT_TRUE(pc::dos_seek(h, 2, 0, &pos));
    EXPECT_EQ(pos, 6u);
    test::close_handle(h);
}

// A created file is written under a hidden name beside its target, which keeps its old bytes
// until the close puts the new file in its place.
TEST(DosFiles, ACreatedFileReplacesItsTargetOnlyWhenClosed) {
    test::temp_dir dir;
    test::write_file(dir / "OLD.DAT", "old bytes");
    test::start_pc({"--fixed", "C:" + dir.path()});
    const std::uint16_t h = test::must_create("C:\\OLD.DAT");
    EXPECT_EQ(test::write_bytes(h, "new"), 3);
    EXPECT_EQ(test::read_file(dir / "OLD.DAT"), "old bytes");
    const std::vector<std::string> during = test::list_dir(dir.path());
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during[0].rfind(".kzp~", 0), 0u) << during[0];
    // The file being created reads back what was written so far.
    std::uint32_t pos = 0;
    ASSERT_TRUE(pc::dos_seek(h, 0, 0, &pos));
    EXPECT_EQ(test::read_bytes(h, 10), "new");
    test::close_handle(h);
    EXPECT_EQ(test::read_file(dir / "OLD.DAT"), "new");
    EXPECT_EQ(test::list_dir(dir.path()), std::vector<std::string>{"OLD.DAT"});
}

// A run killed part-way leaves its hidden file; a later run with the same process id (as
// containers hand the same ids out again) passes over the names that stand and writes its file,
// and DOS never sees the leftovers.
TEST(DosFiles, HiddenFilesLeftByAKilledRunNeverStopACreate) {
    test::temp_dir dir;
    test::start_pc({"--fixed", "C:" + dir.path()});
    std::uint16_t h = test::must_create("C:\\FIRST.DAT");
    const std::vector<std::string> during = test::list_dir(dir.path());
    test::close_handle(h);
    ASSERT_EQ(during.size(), 1u);
    const std::string used = during[0];
    const auto dot = used.rfind('.');
    const std::string stem = used.substr(0, dot + 1);
    const int serial = std::stoi(used.substr(dot + 1));
    std::vector<std::string> leftovers;
    for (int n = serial + 1; n <= serial + 5; ++n) {
        leftovers.push_back(stem + std::to_string(n));
        test::write_file(dir / leftovers.back(), "left by " + std::to_string(n));
    }
    h = test::must_create("C:\\SECOND.DAT");
    EXPECT_EQ(test::write_bytes(h, "second"), 6);
    test::close_handle(h);
    EXPECT_EQ(test::read_file(dir / "SECOND.DAT"), "second");
    for (int n = serial + 1; n <= serial + 5; ++n)
        EXPECT_EQ(test::read_file(dir / (stem + std::to_string(n))),
                  "left by " + std::to_string(n));
    std::vector<std::string> expected = {"FIRST.DAT", "SECOND.DAT"};
    expected.insert(expected.begin(), leftovers.begin(), leftovers.end());
    std::sort(expected.begin(), expected.end()); // as list_dir gives them: .99 after .100
    EXPECT_EQ(test::list_dir(dir.path()), expected);
    EXPECT_EQ(test::find_name("C:\\*.*"), "FIRST.DAT");
    EXPECT_EQ(test::open_error("C:\\" + leftovers[0], 0), 2);
}

TEST(DosFiles, FilesLeftOpenAtTheEndAreDiscarded) {
    test::temp_dir dir;
    test::write_file(dir / "OLD.DAT", "old bytes");
    test::start_pc({"--fixed", "C:" + dir.path()});
    const std::uint16_t replaced = test::must_create("C:\\OLD.DAT");
    const std::uint16_t fresh = test::must_create("C:\\NEW.DAT");
    EXPECT_EQ(test::write_bytes(replaced, "half"), 4);
    EXPECT_EQ(test::write_bytes(fresh, "half"), 4);
    pc::discard_open_files();
    EXPECT_EQ(test::list_dir(dir.path()), std::vector<std::string>{"OLD.DAT"});
    EXPECT_EQ(test::read_file(dir / "OLD.DAT"), "old bytes");
    std::uint16_t ax = 0;
    EXPECT_FALSE(pc::dos_close(replaced, &ax));
    EXPECT_EQ(ax, 6);
}

TEST(DosFiles, TheReadOnlyAttributeOfCreateClearsTheOwnersWriteBit) {
    test::temp_dir dir;
    test::start_pc({"--fixed", "C:" + dir.path()});
    const std::uint16_t h = test::must_create("C:\\LOCKED.DAT", 0x01);
    EXPECT_EQ(test::write_bytes(h, "kept"), 4); // the handle itself may still write
    test::close_handle(h);
    const auto perms = std::filesystem::status(dir / "LOCKED.DAT").permissions();
    EXPECT_EQ(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none);
    EXPECT_EQ(test::open_error("C:\\LOCKED.DAT", 2), 5);
    EXPECT_EQ(test::dos_read_all("C:\\LOCKED.DAT"), "kept");
}

// --free on a disk of one-byte clusters counts bytes: a write past the free bytes comes up
// short without an error, cutting a file by creating it afresh or deleting it gives its bytes
// back, a directory costs nothing, and bytes overwritten in place cost nothing either.
TEST(DosFiles, FreeSpaceIsCountedAsDosCountsIt) {
    test::temp_dir dir;
    test::write_file(dir / "OLD.DAT", std::string(300, 'o'));
    test::start_pc({"--fixed", "C:" + dir.path(), "--free", "C:1=1000", "--cluster", "C:1=1"});
    std::uint16_t first = test::must_create("C:\\FIRST.DAT");
    EXPECT_EQ(test::write_bytes(first, std::string(600, 'a')), 600);
    test::close_handle(first);
    ASSERT_EQ(test::mkdir_error("C:\\SUB"), 0);
    std::uint16_t second = test::must_create("C:\\SUB\\SECOND.DAT");
    EXPECT_EQ(test::write_bytes(second, std::string(600, 'b')), 400);
    EXPECT_EQ(test::write_bytes(second, "b"), 0);
    test::close_handle(second);
    EXPECT_EQ(test::read_file(dir / "SUB/SECOND.DAT"), std::string(400, 'b'));

    ASSERT_EQ(test::delete_error("C:\\FIRST.DAT"), 0);    // 600 back
    std::uint16_t old = test::must_create("C:\\OLD.DAT"); // 300 back at once
    EXPECT_EQ(test::write_bytes(old, std::string(1000, 'n')), 900);
    test::close_handle(old);

    // Full now: bytes inside a file may still be overwritten, none added at its end.
    const std::uint16_t h = test::must_open("C:\\OLD.DAT", 2);
    EXPECT_EQ(test::write_bytes(h, std::string(100, 'x')), 100);
    std::uint32_t pos = 0;
    ASSERT_TRUE(pc::dos_seek(h, 0, 850, &pos));
    EXPECT_EQ(test::write_bytes(h, std::string(100, 'y')), 50);
    test::close_handle(h);
    EXPECT_EQ(test::read_file(dir / "OLD.DAT"),
              std::string(100, 'x') + std::string(750, 'n') + std::string(50, 'y'));
}

TEST(DosFiles, FreeSpaceTakesSizeSuffixesPerDisk) {
    test::temp_dir dir;
    test::make_dir(dir / "one");
    test::make_dir(dir / "two");
    test::start_pc({"--floppy", "A:" + dir / "one" + "," + dir / "two", "--free", "A:2=1K"});
    const std::string big(3000, 'z');
    std::uint16_t h = test::must_create("A:\\BIG.DAT");
    EXPECT_EQ(test::write_bytes(h, big), 3000);
    test::close_handle(h);
    ASSERT_TRUE(pc::change_disk(0, 1));
    h = test::must_create("A:\\BIG.DAT");
    EXPECT_EQ(test::write_bytes(h, big), 1024);
    test::close_handle(h);
}

} // namespace
