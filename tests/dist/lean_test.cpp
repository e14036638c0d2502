// A program linked whole carries only what a run uses: none of the C++ streams, whose
// start-up brings up every locale, and none of std::filesystem.
#include "tests/support/run.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(LinkedWhole, TheProgramsCarryNoStreamsLocalesOrFilesystem) {
    for (const std::string program : {KZP_BINARY, KZP35_BINARY}) {
        SCOPED_TRACE(program);
        const test::run_result dynamic = test::run_command({"readelf", "-d", program});
        ASSERT_EQ(dynamic.status, 0) << dynamic.err;
        if (dynamic.out.find("(NEEDED)") != std::string::npos)
            GTEST_SKIP() << "linked with shared libraries, whose runtime brings its own";
        const test::run_result symbols = test::run_command({"nm", "-C", program});
        ASSERT_EQ(symbols.status, 0) << symbols.err;
        for (const char *name :
             {"std::ios_base::Init", "std::locale::classic", "std::filesystem::"})
            EXPECT_EQ(symbols.out.find(name), std::string::npos) << name;
    }
}

} // namespace
