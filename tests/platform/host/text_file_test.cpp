// Small host text files read whole and split into lines.
#include "platform/host/text_file.h"
#include "tests/support/files.h"

#include <gtest/gtest.h>

namespace {

// A newline ends a line rather than parting two, so "one\n" gives one line, "\n" gives one empty
// line and empty text gives none. A carriage return stays on its line.
TEST(TextFile, LinesAreSplitAtEachNewline) {
    struct split_case {
        std::string_view text;
        std::vector<std::string_view> lines;
    };
    const split_case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"one\ntwo", {"one", "two"}},
        {"one\n\ntwo\n", {"one", "", "two"}},
        {"\n", {""}},
        {"dos\r\n", {"dos\r"}},
    };
    for (const split_case &c : cases)
        EXPECT_EQ(pc::text_lines(c.text), c.lines) << testing::PrintToString(std::string(c.text));
}

TEST(TextFile, AFileIsReadWholeUpToOneByteOverItsLimit) {
    test::temp_dir dir;
    test::write_file(dir / "small", "abc\ndef");
    std::string text;
    ASSERT_TRUE(pc::read_text_file(dir / "small", text));
    EXPECT_EQ(text, "abc\ndef");
    // With a limit of 3 the seven-byte file yields four bytes, so a caller can tell a file over
    // its limit from one exactly at it.
    ASSERT_TRUE(pc::read_text_file(dir / "small", text, 3));
    EXPECT_EQ(text, "abc\n");
    EXPECT_FALSE(pc::read_text_file(dir / "missing", text));
    EXPECT_FALSE(pc::read_text_file(dir.path(), text)); // a directory has no bytes to read
}

} // namespace
