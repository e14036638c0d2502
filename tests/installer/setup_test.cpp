// The set-up in-process: what the drive scan leaves in the path table and the destination, the
// transfer buffers with their lists, and the memory arithmetic behind the memory check. Only
// runs that the set-up does not refuse are made here; the refusals end the process and are
// shown by the end-to-end tests.
#include "dos/util.h"
#include "installer/files.h"
#include "installer/setup.h"
#include "tests/support/files.h"
#include "tests/support/game.h"
#include "tests/support/test_pc.h"
#include "transfer/buffers.h"
#include "ui/boxes.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct scan_case {
    const char *name;
    std::vector<bool> game_on; // for C:, D:, ...
    bool second_floppy;        // B: given a disk of its own
    const char *cd;            // --cd, or null for A:\ (the installation disk)
    const char *source_path;
    std::uint16_t source_media;
    const char *dest_path;
    std::uint16_t dest_media;
    char game_drive; // the letter in the game's paths, '?' when no game was found
};

void PrintTo(const scan_case &c, std::ostream *os) {
    *os << c.name;
}

const scan_case scan_cases[] = {
    {"TwoFloppiesAndTheGameOnC", {true}, true, nullptr, "A:\\", 0, "C:\\BELKORA\\Q37", 1, 'C'},
    {"NoGameOnAnyFixedDisk", {false}, true, nullptr, "A:\\", 0, "A:\\", 0, '?'},
    {"GameOnCAndD", {true, true}, false, nullptr, "A:\\", 0, "C:\\BELKORA\\Q37", 1, 'C'},
    {"GameOnlyOnD", {false, true}, false, nullptr, "A:\\", 0, "D:\\BELKORA\\Q37", 1, 'D'},
    {"StartedFromADirectoryOfC",
     {true},
     false,
     "C:\\KZP",
     "C:\\KZP",
     1,
     "C:\\BELKORA\\Q37",
     1,
     'C'},
};

class InitProgram : public testing::TestWithParam<scan_case> {
  protected:
    test::temp_dir dir;
};

TEST_P(InitProgram, SetsTheSourceAndTheDestination) {
    const scan_case &c = GetParam();
    const test::hard_pc first = test::make_hard_pc(dir / "pc0", false);
    std::vector<std::string> options = {"--floppy", "A:" + first.install};
    if (c.second_floppy) {
        test::make_dir(dir / "b");
        options.insert(options.end(), {"--floppy", "B:" + (dir / "b")});
    }
    for (std::size_t i = 0; i < c.game_on.size(); ++i) {
        const test::hard_pc pc =
            i == 0 ? first : test::make_hard_pc(dir / ("pc" + std::to_string(i)), false);
        if (!c.game_on[i]) std::remove((pc.game + "/PS.EXE").c_str());
        options.insert(options.end(),
                       {"--fixed", std::string(1, static_cast<char>('C' + i)) + ":" + pc.c});
    }
    if (c.cd != nullptr) options.insert(options.end(), {"--cd", c.cd});
    test::start_pc(options);
    kzp::init_program();

    EXPECT_STREQ(kzp::source_path, c.source_path);
    EXPECT_EQ(kzp::source_media, c.source_media);
    EXPECT_STREQ(kzp::dest_path, c.dest_path);
    EXPECT_EQ(kzp::dest_media, c.dest_media);
    EXPECT_STREQ(kzp::floppy_path, "A:\\");
    const std::string g(1, c.game_drive);
    EXPECT_STREQ(kzp::belkora_path, (g + ":\\BELKORA\\Q37").c_str());
    EXPECT_STREQ(kzp::ss1_path, (g + ":\\BELKORA\\Q37\\SS1").c_str());
    EXPECT_STREQ(kzp::ss2_path, (g + ":\\BELKORA\\Q37\\SS2").c_str());
    EXPECT_STREQ(kzp::installed_ss1, (g + ":\\BELKORA\\Q37\\SS1\\TOP.DAT").c_str());
}

INSTANTIATE_TEST_SUITE_P(DriveScan, InitProgram, testing::ValuesIn(scan_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(InitProgramBuffers, EachBufferBeginsWithItsListAndKeepsTheRestForFiles) {
    test::temp_dir dir;
    const test::hard_pc pc = test::make_hard_pc(dir.path(), false);
    test::start_pc({"--floppy", "A:" + pc.install, "--fixed", "C:" + pc.c});
    kzp::init_program();

    struct expected {
        const kzp::transfer_buffer *buffer;
        pc::far_ptr list;
        std::vector<std::string> names;
        std::int32_t room;
    };
    const expected buffers[] = {
        {&kzp::buffer1, kzp::file_list1, test::set_names(), 139592},
        {&kzp::buffer2, kzp::file_list2, test::set_names(), 139592},
        {&kzp::buffer3, kzp::fix_list, test::update_names(), 139928},
    };
    for (const expected &e : buffers) {
        ASSERT_FALSE(pc::is_null(e.buffer->base));
        EXPECT_EQ(pc::linear(e.list), pc::linear(e.buffer->base));
        EXPECT_EQ(pc::linear(e.buffer->next),
                  pc::linear(e.buffer->base) + sizeof(kzp::file_entry) * e.names.size());
        EXPECT_EQ(e.buffer->size, e.room);
        EXPECT_EQ(e.buffer->left, e.room);
        for (std::size_t i = 0; i < e.names.size(); ++i)
            EXPECT_STREQ(kzp::list_entry(e.list, static_cast<int>(i))->name, e.names[i].c_str());
    }
    // The blocks do not overlap.
    EXPECT_GE(pc::linear(kzp::buffer2.base), pc::linear(kzp::buffer1.base) + 140000);
    EXPECT_GE(pc::linear(kzp::buffer3.base), pc::linear(kzp::buffer2.base) + 140000);
}

// ---- the memory check's arithmetic ----

// With --memory M the free block after start-up is M / 16 paragraphs; the box buffer takes 512
// of them and a header. What is left is what the check sees, and each transfer buffer then
// takes 8,750 paragraphs and a header of its own.
struct memory_case {
    const char *name;
    std::int32_t memory;
    std::int32_t largest; // bytes the check sees
    bool third_buffer;    // whether the third block is obtained
};

void PrintTo(const memory_case &c, std::ostream *os) {
    *os << c.name;
}

const memory_case memory_cases[] = {
    {"OneParagraphShort", 428192, 419984, false},
    {"ExactlyTheCheckedSize", 428208, 420000, false},
    {"ThreeParagraphsMore", 428256, 420048, true},
};

class MemoryCheck : public testing::TestWithParam<memory_case> {};

TEST(SetUp, MemoryCheckAsksForTheThreeTransferBuffersTogether) {
    EXPECT_EQ(kzp::memory_needed, 3 * 140000);
}

TEST_P(MemoryCheck, SeesTheBlockLeftByTheBoxBuffer) {
    const memory_case &c = GetParam();
    test::start_pc({"--memory", std::to_string(c.memory)});
    kzp::init_boxes();
    EXPECT_EQ(kzp::far_as_long(kzp::halloc(-1)), c.largest);
    EXPECT_FALSE(pc::is_null(kzp::halloc(140000)));
    EXPECT_FALSE(pc::is_null(kzp::halloc(140000)));
    EXPECT_EQ(!pc::is_null(kzp::halloc(140000)), c.third_buffer);
}

INSTANTIATE_TEST_SUITE_P(SetUp, MemoryCheck, testing::ValuesIn(memory_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// A drive scan that takes neither a floppy drive nor a game directory cannot be made here: this
// PC always has A:, so it is not tested.

} // namespace
