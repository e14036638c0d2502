// Free space in whole clusters: what DOS's free-space query reports, what writes may use, what
// creates, deletes and truncations give back, and a disk that --full-at fills staying full.
#include "platform/dos/drive_table.h"
#include "platform/pc.h"
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/test_pc.h"

#include <cstring>
#include <gtest/gtest.h>
#include <sys/statvfs.h>

namespace {

struct free_space {
    bool ok = false;
    std::uint16_t sectors_per_cluster = 0, free_clusters = 0, bytes_per_sector = 0, clusters = 0;
    std::uint32_t cluster() const { return std::uint32_t{sectors_per_cluster} * bytes_per_sector; }
    std::uint32_t free_bytes() const { return cluster() * free_clusters; }
};

free_space query(std::uint8_t drive_code) {
    free_space f;
    std::uint16_t ax = 0;
    f.ok =
        pc::dos_get_free_space(drive_code, &ax, &f.free_clusters, &f.bytes_per_sector, &f.clusters);
    f.sectors_per_cluster = ax;
    if (!f.ok) {
        EXPECT_EQ(ax, 0xFFFF);
    }
    return f;
}

std::uint16_t write_bytes(std::uint16_t handle, std::size_t count, char fill = 'x') {
    std::memset(pc::memory_at(test::scratch_memory), fill, count);
    std::uint16_t ax = 0;
    EXPECT_TRUE(
        pc::dos_write(handle, test::scratch_memory, static_cast<std::uint16_t>(count), &ax));
    return ax;
}

std::uint16_t create(const std::string &path) {
    std::uint16_t ax = 0;
    EXPECT_TRUE(pc::dos_create(path.c_str(), 0x20, &ax)) << path << ": error " << ax;
    return ax;
}

void close_handle(std::uint16_t handle) {
    std::uint16_t ax = 0;
    EXPECT_TRUE(pc::dos_close(handle, &ax));
}

// Writes a new file of count bytes: the bytes that went in.
std::uint16_t write_new(const std::string &path, std::size_t count) {
    const std::uint16_t h = create(path);
    const std::uint16_t done = write_bytes(h, count);
    close_handle(h);
    return done;
}

bool remove(const std::string &path) {
    std::uint16_t ax = 0;
    return pc::dos_delete(path.c_str(), &ax);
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
        const free_space f = query(k.drive_code);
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
    struct statvfs fs {};
    ASSERT_EQ(statvfs(hard.path().c_str(), &fs), 0);
    const std::uint64_t host = std::uint64_t{fs.f_bavail} * fs.f_frsize / 65536;
    const free_space f = query(3);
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
    EXPECT_FALSE(query(4).ok); // D:
    EXPECT_FALSE(query(27).ok);
    EXPECT_TRUE(test::int24.calls.empty());
    EXPECT_FALSE(query(1).ok);
    ASSERT_EQ(test::int24.calls.size(), 1u);
    EXPECT_EQ(test::int24.calls[0].di & 0xFF, 2);
    EXPECT_EQ(test::int24.calls[0].ah & 0x01, 0); // not a write
    test::hook_int24({pc::int24_retry});
    test::int24.insert_drive = 0;
    test::int24.insert_disk = 1;
    EXPECT_TRUE(query(1).ok);
    EXPECT_EQ(test::int24.calls.size(), 1u);
}

// Every change of a file's size takes or gives back whole clusters: a file of one byte takes
// a cluster, one that fills its last cluster takes no more, a create over a file gives its
// clusters back at once, a delete and a truncation give them back, a directory costs nothing.
TEST_F(FreeSpace, FilesTakeAndGiveBackWholeClusters) {
    test::write_file(hard / "OLD.DAT", std::string(5000, 'o')); // 3 clusters of 2K
    test::start_pc({"--fixed", "C:" + hard.path(), "--free", "C:1=20K"});
    auto free_clusters = [] { return query(3).free_clusters; };
    EXPECT_EQ(free_clusters(), 10);
    EXPECT_EQ(write_new("C:\\ONE.DAT", 1), 1);
    EXPECT_EQ(free_clusters(), 9);
    EXPECT_EQ(write_new("C:\\FULL.DAT", 4096), 4096);
    EXPECT_EQ(free_clusters(), 7);
    std::uint16_t ax = 0;
    ASSERT_TRUE(pc::dos_mkdir("C:\\SUB", &ax));
    EXPECT_EQ(free_clusters(), 7);
    const std::uint16_t h = create("C:\\OLD.DAT");
    EXPECT_EQ(free_clusters(), 10); // given back before a byte is written
    EXPECT_EQ(write_bytes(h, 3000), 3000);
    EXPECT_EQ(free_clusters(), 8);
    close_handle(h);
    ASSERT_TRUE(remove("C:\\FULL.DAT"));
    EXPECT_EQ(free_clusters(), 10);
    // Cut from 3000 bytes to 100 with a write of 0 bytes at the position.
    const std::uint16_t cut = [] {
        std::uint16_t handle = 0;
        EXPECT_TRUE(pc::dos_open("C:\\OLD.DAT", 2, &handle));
        return handle;
    }();
    std::uint32_t pos = 0;
    ASSERT_TRUE(pc::dos_seek(cut, 0, 100, &pos));
    EXPECT_EQ(write_bytes(cut, 0), 0);
    close_handle(cut);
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
        const std::uint16_t h = create("C:\\FILE.DAT");
        std::size_t total = 0;
        for (std::size_t i = 0; i < k.writes.size(); ++i) {
            if (k.writes[i] == 0) continue;
            const std::uint16_t done = write_bytes(h, k.writes[i], static_cast<char>('a' + i));
            EXPECT_EQ(done, k.written[i]) << "write " << i;
            total += done;
        }
        close_handle(h);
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
        const std::uint16_t h = create("C:\\SECOND.DAT");
        EXPECT_EQ(write_bytes(h, 100), 0);
        EXPECT_EQ(write_bytes(h, 100), 0);
        close_handle(h);
        EXPECT_EQ(query(3).free_clusters, 0);
        EXPECT_EQ(write_new("C:\\THIRD.DAT", 100), 0);
        EXPECT_EQ(write_new("D:\\OTHER.DAT", 100), 100);
        // FIRST.DAT's 100 bytes hold one cluster: the rest of it is still its own.
        std::uint16_t first = 0;
        ASSERT_TRUE(pc::dos_open("C:\\FIRST.DAT", 2, &first));
        std::uint32_t pos = 0;
        ASSERT_TRUE(pc::dos_seek(first, 2, 0, &pos));
        EXPECT_EQ(write_bytes(first, 5000), 2048 - 100);
        close_handle(first);
        ASSERT_TRUE(remove("C:\\OLD.DAT")); // two clusters back
        EXPECT_EQ(query(3).free_clusters, 2);
        EXPECT_EQ(write_new("C:\\THIRD.DAT", 5000), 4096);
        EXPECT_EQ(query(3).free_clusters, 0);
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
    EXPECT_EQ(query(1).free_clusters, 1);
    ASSERT_TRUE(pc::change_disk(0, 1));
    EXPECT_EQ(query(1).free_clusters, 2);
    EXPECT_EQ(write_new("A:\\FILE.DAT", 1500), 1024);
    ASSERT_TRUE(pc::change_disk(0, 0));
    EXPECT_EQ(query(1).free_clusters, 1);
}

} // namespace
