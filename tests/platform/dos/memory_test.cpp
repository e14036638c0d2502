// Conventional memory as DOS's memory control blocks hand it out: one free block of --memory
// bytes after the program's start-up shrink, taken first fit, one header paragraph per block.
#include "platform/dos/memory.h"
#include "platform/pc.h"
#include "tests/support/test_pc.h"

#include <gtest/gtest.h>

namespace {

// The largest free block in paragraphs, as DOS reports it when an allocation fails.
std::uint16_t largest() {
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    EXPECT_FALSE(pc::dos_alloc(0xFFFF, &ax, &bx));
    EXPECT_EQ(ax, 8);
    return bx;
}

std::uint16_t alloc(std::uint16_t paragraphs) {
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    EXPECT_TRUE(pc::dos_alloc(paragraphs, &ax, &bx)) << paragraphs;
    return ax;
}

TEST(Memory, MemorySetsTheFreeBlockInWholeParagraphs) {
    struct memory_case {
        const char *option;
        std::uint16_t paragraphs;
    };
    const memory_case cases[] = {
        {nullptr, 38400}, {"600K", 38400}, {"420000", 26250}, {"1000", 62}, {"15", 0}, {"0", 0},
    };
    for (const memory_case &c : cases) {
        if (c.option == nullptr)
            test::start_pc({});
        else
            test::start_pc({"--memory", c.option});
        EXPECT_EQ(largest(), c.paragraphs) << (c.option ? c.option : "default");
    }
}

TEST(Memory, BlocksAreTakenFirstFitWithAHeaderEach) {
    test::start_pc({"--memory", "900K"});
    const std::uint16_t free = largest();
    ASSERT_EQ(free, 57600);
    const std::uint16_t a = alloc(100);
    const std::uint16_t b = alloc(200);
    EXPECT_EQ(b, a + 101);
    EXPECT_EQ(largest(), free - 100 - 1 - 200 - 1);
    // What does not fit fails and changes nothing.
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    const std::uint16_t rest = largest();
    EXPECT_FALSE(pc::dos_alloc(rest + 1, &ax, &bx));
    EXPECT_EQ(ax, 8);
    EXPECT_EQ(bx, rest);
    // Taking all of a free block leaves none, not an empty one.
    const std::uint16_t c = alloc(rest);
    EXPECT_EQ(c, b + 201);
    EXPECT_EQ(largest(), 0);
    EXPECT_FALSE(pc::dos_alloc(1, &ax, &bx));
}

TEST(Memory, TheLastParagraphOfTheFreeBlockIsMemory) {
    test::start_pc({"--memory", "64K"});
    const std::uint16_t seg = alloc(largest());
    std::uint8_t *last = pc::memory_at(pc::far_ptr{15, static_cast<std::uint16_t>(seg + 4095)});
    ASSERT_NE(last, nullptr);
    *last = 0xA5;
    EXPECT_EQ(pc::memory_at(pc::far_ptr{0, static_cast<std::uint16_t>(seg + 4096)}), nullptr);
    EXPECT_EQ(pc::memory_at(pc::null_far), nullptr);
}

TEST(Memory, TheProgramsBlockResizesWithinWhatIsFree) {
    test::start_pc({"--memory", "64K"}); // as after the start-up shrink
    const std::uint16_t psp = pc::dos_get_psp();
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    EXPECT_FALSE(pc::dos_resize(psp, pc::loaded_program_paras + 4096 + 2, &ax, &bx));
    EXPECT_EQ(ax, 8);
    EXPECT_EQ(bx, pc::loaded_program_paras + 4096 + 1);
    EXPECT_TRUE(pc::dos_resize(psp, pc::loaded_program_paras + 1000, &ax, &bx));
    EXPECT_EQ(largest(), 4096 - 1000);
    EXPECT_TRUE(pc::dos_resize(psp, pc::loaded_program_paras, &ax, &bx));
    EXPECT_EQ(largest(), 4096);
    EXPECT_FALSE(pc::dos_resize(0x1234, 1, &ax, &bx));
    EXPECT_EQ(ax, 9);
}

} // namespace
