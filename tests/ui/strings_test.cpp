// The installer's string routines: the signed 8-bit length, ASCII-only case, and the equality
// test against a string that lies in a memory block of its own.
#include "dos/util.h"
#include "platform/dos/memory.h"
#include "platform/pc.h"
#include "tests/support/test_pc.h"
#include "ui/strings.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// The length wraps at 256 and is read as signed: 200 - 256 gives -56, 256 gives 0 and 300 - 256
// gives 44.
const struct {
    std::size_t bytes;
    std::int8_t length;
} length_cases[] = {{0, 0},     {12, 12},  {127, 127}, {128, -128},
                    {200, -56}, {255, -1}, {256, 0},   {300, 44}};

TEST(Strings, LengthIsTheByteCountModulo256AsASignedByte) {
    // A null pointer counts as an empty string.
    EXPECT_EQ(kzp::strlen(nullptr), 0);
    for (const auto &c : length_cases) {
        const std::string s(c.bytes, 'x');
        EXPECT_EQ(kzp::strlen(s.c_str()), c.length) << c.bytes << " bytes";
    }
    EXPECT_EQ(kzp::strlen("SCENARIO.DAT"), 12);
}

TEST(Strings, WideLengthIsTheWholeByteCount) {
    EXPECT_EQ(kzp::strlen_wide(nullptr), 0u);
    for (const auto &c : length_cases) {
        const std::string s(c.bytes, 'x');
        EXPECT_EQ(kzp::strlen_wide(s.c_str()), c.bytes);
    }
    // More than 16 bits can hold: a count cut to 16 bits would come out as 4464.
    EXPECT_EQ(kzp::strlen_wide(std::string(70000, 'x').c_str()), 70000u);
}

TEST(Strings, CopyTakesTheTerminatorAndNothingAfterIt) {
    char destination[8];
    // The stars make any byte written past the terminator visible.
    std::memset(destination, '*', sizeof destination);
    kzp::strcpy(destination, "C:\\");
    // The explicit size of 8 keeps the NUL and the four stars behind it in the comparison; without
    // it the expected string would end after the backslash.
    EXPECT_EQ(std::string(destination, sizeof destination), std::string("C:\\\0****", 8));
    kzp::strcpy(destination, "");
    EXPECT_EQ(destination[0], '\0');
    // Copying an empty string writes just the NUL, so the ':' of the copy before is still there.
    EXPECT_EQ(destination[1], ':');
}

TEST(Strings, UpperCaseChangesOnlyTheAsciiLetters) {
    // 0x40 and 0x5B lie just outside A to Z, 0x60 and 0x7B just outside a to z. Bytes from 0x80 up
    // come back unchanged.
    const struct {
        std::uint8_t in, out;
    } cases[] = {{'q', 'Q'},   {'a', 'A'},   {'z', 'Z'},   {'Q', 'Q'},  {0x60, 0x60},
                 {0x7B, 0x7B}, {0x40, 0x40}, {0x5B, 0x5B}, {'5', '5'},  {0x00, 0x00},
                 {0x84, 0x84}, {0x8E, 0x8E}, {0xE1, 0xE1}, {0xFF, 0xFF}};
    for (const auto &c : cases) EXPECT_EQ(kzp::toupper(c.in), c.out) << int{c.in};
}

// A far string of our own: bytes put into a block of conventional memory.
pc::far_ptr far_bytes(const std::string &bytes) {
    // Sixteen bytes more than asked for, so that a compare running past the string meets 'X'
    // inside the same block.
    const pc::far_ptr p = kzp::halloc(static_cast<std::int32_t>(bytes.size() + 16));
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_FALSE(pc::is_null(p));
    std::uint8_t *host = pc::memory_at(p);
    // Has to come before the copy, which it would otherwise wipe out.
    std::memset(host, 'X', bytes.size() + 16); // no NUL after the bytes unless they hold one
    std::memcpy(host, bytes.data(), bytes.size());
    return p;
}

TEST(Strings, CompareIgnoresTheCaseOfAsciiLettersOnly) {
    // The PC has to be started before far_bytes can take blocks from its memory.
    test::start_pc({});
    // The far strings are given with their sizes, since the NUL would otherwise be dropped. '@'
    // and '`', like '[' and '{', differ by 0x20 just as the two cases of a letter do, so a compare
    // that merely ignored that bit would wrongly match them.
    const struct {
        const char *near_string;
        std::string far_string; // with its NUL
        std::int16_t equal;
    } cases[] = {
        {"", std::string("\0", 1), 1},
        {"TRAINING", std::string("TRAINING\0", 9), 1},
        {"TRAINING", std::string("training\0", 9), 1},
        {"TRAINING", std::string("TrAiNiNg\0", 9), 1},
        {"training", std::string("TRAINING\0", 9), 1},
        {"TRAINING", std::string("TRAININ\0", 8), 0},
        {"TRAINING", std::string("TRAINING1\0", 10), 0},
        {"TRAININ", std::string("TRAINING\0", 9), 0},
        {"", std::string("A\0", 2), 0},
        {"A", std::string("\0", 1), 0},
        {"\x84", std::string("\x8E\0", 2), 0},
        {"\x84", std::string("\x84\0", 2), 1},
        {"@", std::string("`\0", 2), 0},
        {"[", std::string("{\0", 2), 0},
        {"SET 2", std::string("set 2\0", 6), 1},
    };
    for (const auto &c : cases) {
        // The result is 1 for equal and 0 for different, the reverse of what the C library's
        // strcmp suggests.
        EXPECT_EQ(kzp::strcmplh(c.near_string, far_bytes(c.far_string)), c.equal) << c.near_string;
    }
}

TEST(Strings, CompareWithinEndsTheFarStringAfterItsLength) {
    test::start_pc({});
    const pc::far_ptr unterminated = far_bytes("training"); // 'X' follows, no NUL
    // Without a limit the compare reads on into the 'X' bytes, so the far string is longer than
    // the near one.
    EXPECT_EQ(kzp::strcmplh("TRAINING", unterminated), 0);
    // The far string is cut at the length: 7 leaves "training" without its g, 9 takes in one 'X'.
    // A length of 0 or -1 makes it empty, equal to "" alone.
    const struct {
        const char *near_string;
        std::int32_t length;
        std::int16_t equal;
    } cases[] = {
        {"TRAINING", 8, 1}, {"TRAINING", 7, 0}, {"TRAININ", 7, 1},   {"TRAINING", 9, 0},
        {"", 0, 1},         {"T", 0, 0},        {"TRAINING", -1, 0}, {"", -1, 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(kzp::strcmplh_within(c.near_string, unterminated, c.length), c.equal)
            << c.near_string << " within " << c.length;
    }
    // A NUL inside the length ends the string there, as it always does.
    const pc::far_ptr with_nul = far_bytes(std::string("TRAINING\0SET", 12));
    EXPECT_EQ(kzp::strcmplh_within("training", with_nul, 12), 1);
    // The bytes after the NUL are not joined on, although the length of 12 covers them.
    EXPECT_EQ(kzp::strcmplh_within("TRAININGSET", with_nul, 12), 0);
}

TEST(Strings, CompareStopsAtTheEndOfConventionalMemory) {
    test::start_pc({});
    // The largest free block runs to the top of memory; its last bytes hold a name with no
    // NUL after it.
    const std::int32_t largest = kzp::far_as_long(kzp::halloc(-1));
    const pc::far_ptr block = kzp::halloc(largest);
    ASSERT_FALSE(pc::is_null(block));
    // Confirms that no memory follows the block; otherwise the end of the name would not be the
    // end of memory.
    ASSERT_EQ(pc::memory_room(block), static_cast<std::uint32_t>(largest));
    // Eight bytes before the end, exactly the room "TRAINING" needs.
    const pc::far_ptr last = kzp::huge_add(block, largest - 8);
    std::memcpy(pc::memory_at(last), "TRAINING", 8);
    // The end of memory ends the string as a NUL would, so a near string with one more letter
    // differs.
    EXPECT_EQ(kzp::strcmplh("TRAINING", last), 1);
    EXPECT_EQ(kzp::strcmplh("TRAININGS", last), 0);
    // A length beyond the room left does not carry the compare past the end of memory.
    EXPECT_EQ(kzp::strcmplh_within("TRAINING", last, 100), 1);
}

} // namespace
