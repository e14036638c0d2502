// UTIL: memory blocks by the byte, the current drive and directory, and the kind of a drive.
#include "dos/util.h"
#include "platform/pc.h"
#include "tests/support/files.h"
#include "tests/support/test_pc.h"

#include <gtest/gtest.h>

namespace {

// A size of -1 asks halloc for no block. The far pointer it returns carries the size of the
// largest free block in bytes, which far_as_long reads back as one 32-bit number. Nothing is
// allocated, so it can be called between real allocations.
std::int32_t largest_free() {
    return kzp::far_as_long(kzp::halloc(-1));
}

TEST(Util, HallocTakesWholeParagraphsPlusAHeader) {
    struct alloc_case {
        std::int32_t size;
        std::int32_t paragraphs;
    };
    // Sizes round up to 16-byte paragraphs: 140000 is exactly 8750, and one byte more takes 8751.
    // 0x100020 bytes are 0x10002 paragraphs, of which the low 16 bits keep 2.
    const alloc_case cases[] = {
        {140000, 8750},
        {140001, 8751},
        {8192, 512},
        {1, 1},
        {16, 1},
        {17, 2},
        {0, 0},
        // The paragraph count goes to DOS in a 16-bit register, so sizes from 1 MB on wrap.
        {0x100020, 2},
        {0x7FFFFFFF, 0},
    };
    for (const alloc_case &c : cases) {
        // A fresh machine for each case, so that blocks from earlier cases do not lower the
        // starting figure.
        test::start_pc({});
        const std::int32_t before = largest_free();
        EXPECT_EQ(before, 600 * 1024);
        const pc::far_ptr block = kzp::halloc(c.size);
        // Holds for size 0 too: an empty block is still a valid pointer, not the null of a
        // failure.
        ASSERT_FALSE(pc::is_null(block)) << c.size;
        EXPECT_EQ(block.off, 0);
        // The added paragraph is the block's header, so 140000 bytes cost 8751 * 16 = 140016 and
        // size 0 still costs 16.
        EXPECT_EQ(largest_free(), before - (c.paragraphs + 1) * 16) << c.size;
    }
}

TEST(Util, ThreeTransferBuffersAndTheBoxBufferFitIn420000Bytes) {
    test::start_pc({"--memory", "440000"});
    const pc::far_ptr box = kzp::halloc(8192);
    // The box buffer takes 513 paragraphs, 8208 bytes, which leaves 431792 of the 440000.
    EXPECT_GE(largest_free(), 420000);
    const pc::far_ptr a = kzp::halloc(140000);
    const pc::far_ptr b = kzp::halloc(140000);
    const pc::far_ptr c = kzp::halloc(140000);
    ASSERT_FALSE(pc::is_null(box) || pc::is_null(a) || pc::is_null(b) || pc::is_null(c));
    // Each block starts behind the previous one and its header.
    EXPECT_EQ(a.seg, box.seg + 512 + 1);
    EXPECT_EQ(b.seg, a.seg + 8750 + 1);
    EXPECT_EQ(c.seg, b.seg + 8750 + 1);
    // The last byte of the third buffer lies beyond 64 KB from its start, so huge_add has to carry
    // into the segment to reach it.
    EXPECT_NE(pc::memory_at(kzp::huge_add(c, 139999)), nullptr);
}

TEST(Util, ABlockThatDoesNotFitIsTheNullPointer) {
    test::start_pc({"--memory", "100000"});
    const std::int32_t free = largest_free();
    EXPECT_EQ(free, 100000);
    // 100000 bytes are exactly 6250 paragraphs, so one byte more needs a 6251st.
    EXPECT_TRUE(pc::is_null(kzp::halloc(free + 1)));
    EXPECT_EQ(largest_free(), free);
    EXPECT_FALSE(pc::is_null(kzp::halloc(free))); // exactly all of it
    EXPECT_EQ(largest_free(), 0);
    EXPECT_TRUE(pc::is_null(kzp::halloc(1)));
}

TEST(Util, HugeAddNormalisesTheAddress) {
    struct add_case {
        pc::far_ptr from;
        std::int32_t bytes;
        pc::far_ptr to;
    };
    // Each far_ptr is written offset first. The result keeps an offset of 0 to 15 and moves the
    // rest into the segment: 140001 is 0x222E1, giving offset 1 and segment 0x2000 + 0x222E =
    // 0x422E.
    const add_case cases[] = {
        {{0, 0x2000}, 0, {0, 0x2000}},         {{0, 0x2000}, 5, {5, 0x2000}},
        {{0, 0x2000}, 65536, {0, 0x3000}},     {{0, 0x2000}, 140001, {1, 0x422E}},
        {{0x8000, 0x2000}, 0x10, {0, 0x2801}}, {{0xFFFF, 0x2000}, 1, {0, 0x3000}},
    };
    for (const add_case &c : cases) {
        const pc::far_ptr p = kzp::huge_add(c.from, c.bytes);
        EXPECT_EQ(p.seg, c.to.seg) << c.bytes;
        EXPECT_EQ(p.off, c.to.off) << c.bytes;
    }
}

TEST(Util, GetpathGivesTheCurrentDriveAndDirectory) {
    test::temp_dir disk;
    test::make_dir(disk / "games/install");
    struct path_case {
        std::vector<std::string> options;
        const char *path;
    };
    // The root keeps its trailing backslash and a subdirectory has none, however --cd spells it.
    // An empty floppy drive still reports its root.
    const path_case cases[] = {
        {{"--fixed", "C:" + disk.path()}, "C:\\"},
        {{"--fixed", "C:" + disk.path(), "--cd", "C:\\GAMES\\INSTALL"}, "C:\\GAMES\\INSTALL"},
        {{"--fixed", "C:" + disk.path(), "--cd", "c:/games/install/"}, "C:\\GAMES\\INSTALL"},
        {{"--fixed", "C:" + disk.path(), "--cd", "C:\\GAMES\\INSTALL\\.."}, "C:\\GAMES"},
        {{"--floppy", "A:" + disk.path(), "--cd", "A:\\GAMES"}, "A:\\GAMES"},
        {{"--floppy", "A:-"}, "A:\\"},
    };
    for (const path_case &c : cases) {
        test::start_pc(c.options);
        char buffer[67];
        // With no zero byte in the buffer beforehand, the comparison below depends on getpath
        // writing the terminator itself.
        std::fill(std::begin(buffer), std::end(buffer), '?');
        kzp::getpath(buffer);
        EXPECT_STREQ(buffer, c.path);
    }
}

TEST(Util, GetMediaTellsFloppyFromFixedAndNoDrive) {
    test::temp_dir dir;
    test::make_dir(dir / "a");
    test::make_dir(dir / "b");
    test::make_dir(dir / "c");
    test::make_dir(dir / "d");
    struct media_case {
        std::vector<std::string> options;
        std::vector<std::uint16_t> kinds; // for A:, B:, C:, ... one more than there are
    };
    // 0 is a floppy, 1 a fixed disk and 15 no drive. A: and B: give 0 in every case, even where
    // neither is mounted.
    const media_case cases[] = {
        {{"--floppy", "A:" + dir / "a"}, {0, 0, 15}},
        {{"--floppy", "A:" + dir / "a", "--floppy", "B:" + dir / "b"}, {0, 0, 15}},
        {{"--fixed", "C:" + dir / "c"}, {0, 0, 1, 15}},
        {{"--floppy", "A:-", "--fixed", "C:" + dir / "c", "--fixed", "D:" + dir / "d"},
         {0, 0, 1, 1, 15}},
    };
    for (const media_case &c : cases) {
        test::start_pc(c.options);
        // Drives count from 0 for A:, so the index into kinds is also the drive number.
        for (std::size_t drive = 0; drive < c.kinds.size(); ++drive)
            EXPECT_EQ(kzp::GetMedia(static_cast<std::uint8_t>(drive)), c.kinds[drive]) << drive;
        EXPECT_EQ(kzp::GetMedia(25), 15);
    }
}

} // namespace
