// Free space in whole clusters: what DOS's free-space query reports, what writes may use, what
// creates, deletes and truncations give back, and a disk that --full-at fills staying full.
#include "platform/dos/drive_table.h"
#include "platform/pc.h"
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/test_pc.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Writes a new file of count bytes: the bytes that went in.
std::uint16_t write_new(const std::string &path, std::size_t count) {
    const std::uint16_t h = test::must_create(path);
    const std::uint16_t done = test::write_bytes(h, std::string(count, 'x'));
    test::close_handle(h);
    return done;
}

class FreeSpace : public ::testing::Test {
  protected:
    test::temp_dir floppy;
    test::temp_dir hard;
};

// The cluster size of each kind of disk, and --cluster setting it; --free is rounded down to
// whole clusters; a small cluster reads as sectors of its size.
TEST_F(FreeSpace, TheQueryCountsWholeClustersOfEachDisk) {
    struct layout_case {
        std::vector<std::string> options;
        std::uint8_t drive_code;
        std::uint16_t sectors_per_cluster, bytes_per_sector, free_clusters;
    };
    const std::string a = "A:" + floppy.path();
    const std::string c = "C:" + hard.path();
    const layout_case cases[] = {
        {{"--floppy", a, "--free", "A:1=10000"}, 1, 2, 512, 9},
        {{"--fixed", c, "--free", "C:1=10000"}, 3, 4, 512, 4},
        {{"--fixed", c, "--free", "C:1=10000"}, 0, 4, 512, 4}, // 0: the current drive
        {{"--fixed", c, "--free", "C:1=2047"}, 3, 4, 512, 0},
        {{"--fixed", c, "--free", "C:1=10000", "--cluster", "C:1=4K"}, 3, 8, 512, 2},
        {{"--fixed", c, "--free", "C:1=10000", "--cluster", "C:1=64K"}, 3, 128, 512, 0},
        {{"--fixed", c, "--free", "C:1=100", "--cluster", "C:1=1"}, 3, 1, 1, 100},
        {{"--fixed", c, "--free", "C:1=1000", "--cluster", "C:1=256"}, 3, 1, 256, 3},
        // Past what 16 bits hold, the count reads as the largest one.
        {{"--fixed", c, "--free", "C:1=1000M"}, 3, 4, 512, 0xFFFF},
        // B: is A:'s phantom when only A: is given.
        {{"--floppy", a, "--free", "A:1=3K"}, 2, 2, 512, 3},
    };
    for (const layout_case &k : cases) {
        SCOPED_TRACE(testing::PrintToString(k.options));
        test::start_pc(k.options);
        const test::free_space f = test::free_space_of(k.drive_code);
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(f.sectors_per_cluster, k.sectors_per_cluster);
        EXPECT_EQ(f.bytes_per_sector, k.bytes_per_sector);
        EXPECT_EQ(f.free_clusters, k.free_clusters);
        EXPECT_GE(f.clusters, f.free_clusters);
    }
}

// Without --free the host's own free space is what the query reports.
TEST_F(FreeSpace, WithoutFreeTheHostsFreeSpaceIsReported) {
    test::start_pc({"--fixed", "C:" + hard.path(), "--cluster", "C:1=64K"});
    const std::uint64_t host = std::filesystem::space(hard.path()).available / 65536;
    const test::free_space f = test::free_space_of(3);
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.cluster(), 65536u);
    // Other processes write to the host meanwhile: a loose bound is all that is sure.
    const std::uint64_t expected = host > 0xFFFF ? 0xFFFF : host;
    EXPECT_NEAR(static_cast<double>(f.free_clusters), static_cast<double>(expected),
                static_cast<double>(expected) / 10 + 16);
    // Writes are not counted against it: the host keeps its own count.
    EXPECT_EQ(write_new("C:\\FILE.DAT", 5000), 5000);
}

// A drive that does not exist is an invalid drive; an empty one raises "drive not ready",
// which the handler may retry once the disk is in.
TEST_F(FreeSpace, AMissingDriveIsInvalidAndAnEmptyOneIsNotReady) {
    test::start_pc({"--floppy", "A:-," + floppy.path(), "--fixed", "C:" + hard.path()});
    test::hook_int24({pc::int24_fail});
    EXPECT_FALSE(test::free_space_of(4).ok); // D:
    EXPECT_FALSE(test::free_space_of(27).ok);
    EXPECT_TRUE(test::int24.calls.empty());
    EXPECT_FALSE(test::free_space_of(1).ok);
    ASSERT_EQ(test::int24.calls.size(), 1u);
    EXPECT_EQ(test::int24.calls[0].di & 0xFF, 2);
    EXPECT_EQ(test::int24.calls[0].ah & 0x01, 0); // not a write
    test::hook_int24({pc::int24_retry});
    test::int24.insert_drive = 0;
    test::int24.insert_disk = 1;
    EXPECT_TRUE(test::free_space_of(1).ok);
    EXPECT_EQ(test::int24.calls.size(), 1u);
}

// Every change of a file's size takes or gives back whole clusters: a file of one byte takes
// a cluster, one that fills its last cluster takes no more, a create over a file gives its
// clusters back at once, a delete and a truncation give them back, a directory costs nothing.
TEST_F(FreeSpace, FilesTakeAndGiveBackWholeClusters) {
    test::write_file(hard / "OLD.DAT", std::string(5000, 'o')); // 3 clusters of 2K
    test::start_pc({"--fixed", "C:" + hard.path(), "--free", "C:1=20K"});
    auto free_clusters = [] { return test::free_space_of(3).free_clusters; };
    EXPECT_EQ(free_clusters(), 10);
    EXPECT_EQ(write_new("C:\\ONE.DAT", 1), 1);
    EXPECT_EQ(free_clusters(), 9);
    EXPECT_EQ(write_new("C:\\FULL.DAT", 4096), 4096);
    EXPECT_EQ(free_clusters(), 7);
    ASSERT_EQ(test::mkdir_error("C:\\SUB"), 0);
    EXPECT_EQ(free_clusters(), 7);
    const std::uint16_t h = test::must_create("C:\\OLD.DAT");
    EXPECT_EQ(free_clusters(), 10); // given back before a byte is written
    EXPECT_EQ(test::write_bytes(h, std::string(3000, 'x')), 3000);
    EXPECT_EQ(free_clusters(), 8);
    test::close_handle(h);
    ASSERT_EQ(test::delete_error("C:\\FULL.DAT"), 0);
    EXPECT_EQ(free_clusters(), 10);
    // Cut from 3000 bytes to 100 with a write of 0 bytes at the position.
    const std::uint16_t cut = test::must_open("C:\\OLD.DAT", 2);
    std::uint32_t pos = 0;
    ASSERT_TRUE(pc::dos_seek(cut, 0, 100, &pos));
    EXPECT_EQ(test::write_bytes(cut, ""), 0);
    test::close_handle(cut);
    EXPECT_EQ(test::read_file(hard / "OLD.DAT").size(), 100u);
    EXPECT_EQ(free_clusters(), 11);
}

// A write may fill the clusters its file holds and the free ones, and no more; what it cannot
// write comes up short without an error, and the bytes that went in are the first ones.
TEST_F(FreeSpace, AWriteComesUpShortAtTheLastFreeCluster) {
    struct write_case {
        const char *free;
        std::vector<std::size_t> writes; // one file, written in these pieces
        std::vector<std::uint16_t> written;
    };
    const write_case cases[] = {
        {"4K", {5000}, {4096}},
        {"4K", {100, 5000}, {100, 3996}}, // the first cluster's rest, then the second
        {"4K", {4096, 1}, {4096, 0}},
        {"4095", {1}, {1}}, // one whole cluster free
        {"2047", {1}, {0}}, // none
        {"0", {0, 1}, {0, 0}},
    };
    for (const write_case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.free << " " << testing::PrintToString(k.writes));
        test::temp_dir dir;
        test::start_pc({"--fixed", "C:" + dir.path(), "--free", std::string("C:1=") + k.free});
        const std::uint16_t h = test::must_create("C:\\FILE.DAT");
        std::size_t total = 0;
        for (std::size_t i = 0; i < k.writes.size(); ++i) {
            if (k.writes[i] == 0) continue;
            const std::uint16_t done =
                test::write_bytes(h, std::string(k.writes[i], static_cast<char>('a' + i)));
            EXPECT_EQ(done, k.written[i]) << "write " << i;
            total += done;
        }
        test::close_handle(h);
        EXPECT_EQ(test::read_file(dir / "FILE.DAT").size(), total);
    }
}

// --full-at: the disk written at that access has no room from then on, whatever --free said,
// until a delete gives some back; the other disks keep theirs.
TEST_F(FreeSpace, ADiskFilledByFullAtStaysFull) {
    for (const bool limited : {false, true}) {
        SCOPED_TRACE(limited ? "with --free" : "host's free space");
        test::temp_dir dir;
        test::temp_dir other;
        test::write_file(dir / "OLD.DAT", std::string(3000, 'o'));
        std::vector<std::string> options = {"--fixed",           "C:" + dir.path(), "--fixed",
                                            "D:" + other.path(), "--full-at",       "5"};
        if (limited) options.insert(options.end(), {"--free", "C:1=1M"});
        test::start_pc(options);
        // Accesses: 1 create, 2 write, 3 close, 4 create, 5 write (the full one).
        EXPECT_EQ(write_new("C:\\FIRST.DAT", 100), 100);
        const std::uint16_t h = test::must_create("C:\\SECOND.DAT");
        EXPECT_EQ(test::write_bytes(h, std::string(100, 'x')), 0);
        EXPECT_EQ(test::write_bytes(h, std::string(100, 'x')), 0);
        test::close_handle(h);
        EXPECT_EQ(test::free_space_of(3).free_clusters, 0);
        EXPECT_EQ(write_new("C:\\THIRD.DAT", 100), 0);
        EXPECT_EQ(write_new("D:\\OTHER.DAT", 100), 100);
        // FIRST.DAT's 100 bytes hold one cluster: the rest of it is still its own.
        std::uint16_t first = 0;
        ASSERT_TRUE(pc::dos_open("C:\\FIRST.DAT", 2, &first));
        std::uint32_t pos = 0;
        ASSERT_TRUE(pc::dos_seek(first, 2, 0, &pos));
        EXPECT_EQ(test::write_bytes(first, std::string(5000, 'x')), 2048 - 100);
        test::close_handle(first);
        ASSERT_EQ(test::delete_error("C:\\OLD.DAT"), 0); // two clusters back
        EXPECT_EQ(test::free_space_of(3).free_clusters, 2);
        EXPECT_EQ(write_new("C:\\THIRD.DAT", 5000), 4096);
        EXPECT_EQ(test::free_space_of(3).free_clusters, 0);
    }
}

// --trace-free: after each write, a line with the disk written and the bytes it has left, so
// that a tool can find how much room each write of a run needs.
TEST_F(FreeSpace, TheTraceCanNameTheRoomLeftAfterEachWrite) {
    test::temp_dir second;
    const std::string trace = hard / "trace.txt";
    test::start_pc({"--floppy", "A:" + floppy.path() + "," + second.path(), "--free", "A:2=10K",
                    "--trace", trace, "--trace-free"});
    EXPECT_EQ(write_new("A:\\ONE.DAT", 100), 100);
    ASSERT_TRUE(pc::change_disk(0, 1));
    EXPECT_EQ(write_new("B:\\TWO.DAT", 1500), 1500);
    EXPECT_EQ(test::trace_lines(trace), (std::vector<std::string>{
                                            "1 create A:\\ONE.DAT",
                                            "2 write A:\\ONE.DAT",
                                            "2 room A:1 -1",
                                            "3 close A:\\ONE.DAT",
                                            "4 create B:\\TWO.DAT",
                                            "5 write B:\\TWO.DAT",
                                            "5 room A:2 8192",
                                            "6 close B:\\TWO.DAT",
                                        }));
}

// A floppy drive's disks each keep their own count.
TEST_F(FreeSpace, EachFloppyKeepsItsOwnCount) {
    test::temp_dir second;
    test::start_pc({"--floppy", "A:" + floppy.path() + "," + second.path(), "--free", "A:1=3K",
                    "--free", "A:2=1K", "--cluster", "A:2=512"});
    EXPECT_EQ(write_new("A:\\FILE.DAT", 1500), 1500);
    EXPECT_EQ(test::free_space_of(1).free_clusters, 1);
    ASSERT_TRUE(pc::change_disk(0, 1));
    EXPECT_EQ(test::free_space_of(1).free_clusters, 2);
    EXPECT_EQ(write_new("A:\\FILE.DAT", 1500), 1024);
    ASSERT_TRUE(pc::change_disk(0, 0));
    EXPECT_EQ(test::free_space_of(1).free_clusters, 1);
}

} // namespace
