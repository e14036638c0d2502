// STDIO as the installer uses it: file_exists, the handle-or-0 results with dos_error, and
// hread and hwrite moving whole files across 64 KB segments.
#include "dos/stdio.h"
#include "dos/util.h"
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/test_pc.h"

#include <gtest/gtest.h>

namespace {

// Bytes whose value changes with every position and never repeats at 64 KB or 65535, so a
// piece moved to the wrong place shows.
std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    std::uint32_t x = 12345;
    for (char &c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

class Stdio : public ::testing::Test {
  protected:
    void start(std::vector<std::string> more = {}) {
        std::vector<std::string> options = {"--fixed", "C:" + disk.path(), "--trace", trace};
        options.insert(options.end(), more.begin(), more.end());
        test::start_pc(options);
    }
    int accesses(const std::string &op) { return test::count_ops(test::trace_lines(trace), op); }

    test::temp_dir disk;
    test::temp_dir work;
    std::string trace = work / "trace.txt";
};

// The tests of a file that does not read it: file_exists takes only a file that opens for
// reading and writing; file_readable and file_length one that opens for reading, read-only
// or not. A file without its read bit, a directory or no file is none of them.
TEST_F(Stdio, FileTestsTakeAFileByHowItOpens) {
    test::write_file(disk / "FILE.DAT", "four");
    test::write_file(disk / "LOCKED.DAT", "locked");
    test::set_mode(disk / "LOCKED.DAT", 0444);
    test::write_file(disk / "HIDDEN.DAT", "x");
    test::set_mode(disk / "HIDDEN.DAT", 0200);
    test::make_dir(disk / "GAMES");
    start();
    struct look_case {
        const char *path;
        std::int16_t exists;
        std::int16_t readable;
        std::int32_t length;
    };
    const look_case cases[] = {
        {"C:\\FILE.DAT", 1, 1, 4},     {"c:\\file.dat", 1, 1, 4},  {"C:\\LOCKED.DAT", 0, 1, 6},
        {"C:\\HIDDEN.DAT", 0, 0, -1},  {"C:\\GAMES", 0, 0, -1},    {"C:\\NONE.DAT", 0, 0, -1},
        {"C:\\NONE\\X.DAT", 0, 0, -1}, {"A:\\FILE.DAT", 0, 0, -1},
    };
    for (const look_case &c : cases) {
        EXPECT_EQ(kzp::file_exists(c.path), c.exists) << c.path;
        EXPECT_EQ(kzp::file_readable(c.path), c.readable) << c.path;
        EXPECT_EQ(kzp::file_length(c.path), c.length) << c.path;
    }
    // Every handle they opened was closed again: all fifteen are still free.
    std::vector<std::uint16_t> handles;
    for (int i = 0; i < 15; ++i) handles.push_back(kzp::open("C:\\FILE.DAT", 0));
    EXPECT_EQ(handles.back(), 19);
    for (const std::uint16_t h : handles) kzp::close(h);
}

TEST_F(Stdio, EveryOpenCreateMkdirAndDelfileSetsDosError) {
    test::write_file(disk / "FILE.DAT", "x");
    test::write_file(disk / "LOCKED.DAT", "x");
    test::set_mode(disk / "LOCKED.DAT", 0444);
    start();
    EXPECT_EQ(kzp::open("C:\\NONE.DAT", 0), 0);
    EXPECT_EQ(kzp::dos_error, 2);
    const std::uint16_t h = kzp::open("C:\\FILE.DAT", 0);
    EXPECT_NE(h, 0);
    EXPECT_EQ(kzp::dos_error, 0);
    kzp::close(h);
    EXPECT_EQ(kzp::open("C:\\NONE\\FILE.DAT", 1), 0);
    EXPECT_EQ(kzp::dos_error, 3);
    EXPECT_EQ(kzp::open("C:\\LOCKED.DAT", 1), 0);
    EXPECT_EQ(kzp::dos_error, 5);
    EXPECT_EQ(kzp::create("C:\\LOCKED.DAT", 0x20), 0);
    EXPECT_EQ(kzp::dos_error, 5);
    const std::uint16_t made = kzp::create("C:\\NEW.DAT", 0x20);
    EXPECT_NE(made, 0);
    EXPECT_EQ(kzp::dos_error, 0);
    kzp::close(made);
    EXPECT_EQ(kzp::mkdir("C:\\SUB"), 0);
    EXPECT_EQ(kzp::dos_error, 0);
    EXPECT_EQ(kzp::mkdir("C:\\SUB"), 5);
    EXPECT_EQ(kzp::dos_error, 5);
    EXPECT_EQ(kzp::delfile("C:\\NONE.DAT"), 2);
    EXPECT_EQ(kzp::dos_error, 2);
    EXPECT_EQ(kzp::delfile("C:\\NEW.DAT"), 0);
    EXPECT_EQ(kzp::dos_error, 0);
    // The other wrappers leave it alone.
    kzp::dos_error = 77;
    kzp::file_exists("C:\\FILE.DAT"); // through open, which sets it
    EXPECT_EQ(kzp::dos_error, 0);
    const std::uint16_t again = kzp::open("C:\\FILE.DAT", 0);
    kzp::dos_error = 77;
    EXPECT_EQ(kzp::hread(kzp::halloc(16), 1, again), 1);
    kzp::close(again);
    EXPECT_EQ(kzp::dos_error, 77);
}

// The requests of hread: up to the end of the address's segment, 65535 bytes at offset 0,
// capped by the count still wanted; one more request meets the end of the file unless the
// count runs out first.
TEST_F(Stdio, HreadMovesAWholeFileAcrossSegments) {
    const std::string data = pattern(70000);
    test::write_file(disk / "BIG.DAT", data);
    struct read_case {
        std::uint32_t offset; // from the block's start: 0, normalised 1 to 15, or plain
        std::int32_t count;
        std::int32_t moved;
        int requests;
    };
    const read_case cases[] = {
        {0, 70000, 70000, 3},      // 65535, 1, 4464
        {0, 140000, 70000, 4},     // 65535, 1, 4464 (of 65535), then the end
        {0, 65535, 65535, 1},      //
        {0, 65536, 65536, 2},      // 65535, 1
        {5, 70000, 70000, 2},      // 65531, 4469
        {15, 140000, 70000, 3},    // 65521, 4479 (of 65535), the end
        {0x8000, 70000, 70000, 2}, // offset 8000h, not normalised: 32768, 37232
        {0, 100, 100, 1},
    };
    for (const read_case &c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << ", count " << c.count);
        start();
        const pc::far_ptr block = kzp::halloc(140016);
        ASSERT_FALSE(pc::is_null(block));
        test::put_bytes(block, std::string(140016, '\xEE'));
        pc::far_ptr at = kzp::huge_add(block, static_cast<std::int32_t>(c.offset));
        if (c.offset == 0x8000) at = pc::far_ptr{0x8000, block.seg};
        const std::uint16_t h = kzp::open("C:\\BIG.DAT", 0);
        ASSERT_NE(h, 0);
        EXPECT_EQ(kzp::hread(at, c.count, h), c.moved);
        kzp::close(h);
        EXPECT_EQ(accesses("read"), c.requests);
        EXPECT_TRUE(test::bytes_at(at, static_cast<std::size_t>(c.moved)) ==
                    data.substr(0, static_cast<std::size_t>(c.moved)));
        EXPECT_EQ(test::bytes_at(kzp::huge_add(at, c.moved), 1), "\xEE");
        if (c.offset > 0) {
            EXPECT_EQ(test::bytes_at(block, 1), "\xEE");
        }
    }
}

TEST_F(Stdio, HreadOfNothingAndAtTheEnd) {
    test::write_file(disk / "SMALL.DAT", "0123456789");
    start();
    const pc::far_ptr block = kzp::halloc(100);
    const std::uint16_t h = kzp::open("C:\\SMALL.DAT", 0);
    EXPECT_EQ(kzp::hread(block, 0, h), 0);
    EXPECT_EQ(accesses("read"), 0);
    EXPECT_EQ(kzp::at_end(h), 0);
    EXPECT_EQ(kzp::hread(block, 4, h), 4);
    EXPECT_EQ(kzp::hread(kzp::huge_add(block, 4), 100, h), 6);
    EXPECT_EQ(test::bytes_at(block, 10), "0123456789");
    EXPECT_EQ(kzp::at_end(h), 1);
    EXPECT_EQ(kzp::hread(block, 100, h), 0);
    EXPECT_EQ(kzp::huge_error, 0);
    kzp::close(h);
}

TEST_F(Stdio, HwriteMovesAWholeBlockIntoAFile) {
    const std::string data = pattern(70000);
    start();
    const pc::far_ptr block = kzp::halloc(70000);
    test::put_bytes(block, data);
    const std::uint16_t h = kzp::create("C:\\BIG.DAT", 0x20);
    EXPECT_EQ(kzp::hwrite(block, 70000, h), 70000);
    EXPECT_EQ(kzp::hwrite(block, 0, h), 0); // no write at all, so nothing is cut
    kzp::close(h);
    EXPECT_EQ(accesses("write"), 3);
    EXPECT_TRUE(test::read_file(disk / "BIG.DAT") == data);
}

TEST_F(Stdio, HwriteToADiskThatFillsUpComesUpShort) {
    const std::string data = pattern(70000);
    struct full_case {
        const char *free;
        std::int32_t written;
        int requests;
    };
    const full_case cases[] = {
        {"50000", 50000, 1}, // 65535 asked, 50000 written: it stops at once
        {"65636", 65636, 3}, // 65535, 1, then 100 of 4464
        {"0", 0, 1},
    };
    for (const full_case &c : cases) {
        SCOPED_TRACE(c.free);
        start({"--free", std::string("C:1=") + c.free, "--cluster", "C:1=1"});
        const pc::far_ptr block = kzp::halloc(70000);
        test::put_bytes(block, data);
        const std::uint16_t h = kzp::create("C:\\BIG.DAT", 0x20);
        EXPECT_EQ(kzp::hwrite(block, 70000, h), c.written);
        EXPECT_EQ(kzp::huge_error, 0);
        kzp::close(h);
        EXPECT_EQ(accesses("write"), c.requests);
        EXPECT_TRUE(test::read_file(disk / "BIG.DAT") ==
                    data.substr(0, static_cast<std::size_t>(c.written)));
        EXPECT_EQ(kzp::delfile("C:\\BIG.DAT"), 0);
    }
}

TEST_F(Stdio, AnErrorEndsAHugeTransferWithItsCode) {
    test::write_file(disk / "FILE.DAT", "x");
    start();
    const pc::far_ptr block = kzp::halloc(100);
    const std::uint16_t h = kzp::open("C:\\FILE.DAT", 0);
    EXPECT_EQ(kzp::hwrite(block, 10, h), 0);
    EXPECT_EQ(kzp::huge_error, 5);
    kzp::close(h);
    EXPECT_EQ(kzp::hread(block, 10, h), 0);
    EXPECT_EQ(kzp::huge_error, 6);
}

} // namespace
