// Joining a pass's directory and a file name into the 80-byte path buffer. The PC accepts a
// doubled backslash, so the passes on real directories cannot tell one; this does.
#include "transfer/path_join.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(JoinPath, OneSeparatorBetweenDirectoryAndName) {
    struct join_case {
        const char *directory;
        const char *path;
    };
    for (const join_case &jc :
         {join_case{"C:\\", "C:\\TOP.DAT"}, join_case{"\\SS2", "\\SS2\\TOP.DAT"},
          join_case{"\\SS2\\", "\\SS2\\TOP.DAT"},
          join_case{"C:\\BELKORA\\Q37", "C:\\BELKORA\\Q37\\TOP.DAT"}, join_case{"\\", "\\TOP.DAT"},
          join_case{"SS1", "SS1\\TOP.DAT"}}) {
        SCOPED_TRACE(jc.directory);
        char path[kzp::full_path_size];
        std::memset(path, 'x', sizeof path);
        const char *name = kzp::join_path(path, jc.directory, "TOP.DAT");
        EXPECT_STREQ(path, jc.path);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, "TOP.DAT");
        EXPECT_EQ(name[-1], '\\');
    }
}

// 79 characters and the terminator fill the buffer; one more character does not fit, wherever
// it comes from. Nothing is written past the buffer.
TEST(JoinPath, APathThatDoesNotFitIsRefused) {
    struct fit_case {
        std::string directory;
        std::string name;
        bool fits;
    };
    const std::string d70 = "C:\\" + std::string(67, 'D');
    for (const fit_case &fc :
         {fit_case{d70, "S0123.SS", true}, fit_case{d70, "S0123.SSS", false},
          fit_case{d70 + "\\", "S0123.SS", true}, fit_case{d70 + "\\", "S0123.SSS", false},
          fit_case{std::string(78, 'D'), "", true}, fit_case{std::string(79, 'D'), "", false},
          fit_case{std::string(200, 'D'), "A", false}}) {
        SCOPED_TRACE(fc.directory.size());
        SCOPED_TRACE(fc.name);
        char guarded[kzp::full_path_size + 8];
        std::memset(guarded, '#', sizeof guarded);
        const char *name = kzp::join_path(guarded, fc.directory.c_str(), fc.name.c_str());
        EXPECT_EQ(name != nullptr, fc.fits);
        if (fc.fits) {
            EXPECT_EQ(std::strlen(guarded), 79u);
        }
        EXPECT_EQ(std::string(guarded + kzp::full_path_size, 8), std::string(8, '#'));
    }
}

} // namespace
