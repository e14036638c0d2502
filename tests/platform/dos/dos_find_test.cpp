// DOS's find-first: which entry a pattern finds, with its name, size and attributes, and the
// errors of a search that finds nothing.
#include "platform/pc.h"
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/test_pc.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// "NAME size attributes", or "error N".
std::string find(const std::string &path, std::uint16_t attributes = 0) {
    pc::find_data dta{};
    std::uint16_t ax = 0;
    if (!pc::dos_find_first(path.c_str(), attributes, &dta, &ax))
        return "error " + std::to_string(ax);
    char attr[8];
    std::snprintf(attr, sizeof attr, "%02X", dta.attributes);
    return std::string(dta.name) + " " + std::to_string(dta.size) + " " + attr;
}

class Find : public ::testing::Test {
  protected:
    void SetUp() override {
        test::write_file(dir / "TOP.DAT", std::string(300, 't'));
        test::write_file(dir / "s0.sss", std::string(1139, 's'));
        test::write_file(dir / "S1.SSS", "s1");
        test::write_file(dir / "README", "readme");
        test::write_file(dir / "LOCKED.DAT", "locked");
        test::set_mode(dir / "LOCKED.DAT", 0444);
        test::write_file(dir / "GAME/W0.WLD", "world");
        test::write_file(dir / "GAME/SUB/DEEP.DAT", "deep");
        test::write_file(dir / "long_name.dat", "not a DOS name");
        test::write_file(dir / "EMPTY/.kzp~1.1", "hidden");
        test::start_pc({"--fixed", "C:" + dir.path(), "--cd", "C:\\GAME"});
    }
    test::temp_dir dir;
};

TEST_F(Find, APatternFindsTheFirstMatchingNameWithItsSize) {
    struct find_case {
        const char *path;
        std::uint16_t attributes;
        const char *found;
    };
    const find_case cases[] = {
        {"C:\\TOP.DAT", 0, "TOP.DAT 300 20"},
        {"c:\\top.dat", 0, "TOP.DAT 300 20"},
        {"C:\\S0.SSS", 0, "S0.SSS 1139 20"}, // a host name in lower case
        {"C:\\S?.SSS", 0, "S0.SSS 1139 20"},
        {"C:\\S*.*", 0, "S0.SSS 1139 20"},
        {"C:\\*.SSS", 0, "S0.SSS 1139 20"},
        {"C:\\*.*", 0, "LOCKED.DAT 6 21"}, // names in order; read-only shown
        {"C:\\*", 0, "README 6 20"},       // '*' alone: names without an extension
        {"C:\\????????", 0, "README 6 20"},
        {"C:\\T?P.D*", 0, "TOP.DAT 300 20"},
        {"C:\\TO??????.DAT", 0, "TOP.DAT 300 20"}, // '?' matches the padding too
        {"C:\\*.*", 0x10, "EMPTY 0 10"},           // directories only when asked for
        {"C:\\GAME", 0, "error 2"},
        {"C:\\GAME", 0x10, "GAME 0 10"},
        {"W0.WLD", 0, "W0.WLD 5 20"}, // from the current directory
        {"C:W*.*", 0, "W0.WLD 5 20"},
        {"SUB\\*.DAT", 0, "DEEP.DAT 4 20"},
        {"C:\\GAME\\..\\TOP.DAT", 0, "TOP.DAT 300 20"},
        {"C:\\NONE.DAT", 0, "error 2"},
        {"C:\\*.XYZ", 0, "error 2"},
        {"C:\\LONG_NAME.DAT", 0, "error 2"}, // not a DOS name: never seen
        {"C:\\LONG_N*.*", 0, "error 2"},
        {"C:\\EMPTY\\*.*", 0, "error 2"}, // a hidden file of this PC is never seen
        {"C:\\EMPTY\\*", 0x16, "error 2"},
        {"C:\\NONE\\*.*", 0, "error 3"},
        {"C:\\TOP.DAT\\*.*", 0, "error 3"},
        {"C:\\", 0, "error 2"},
        {"C:\\TOOLONGNAME.DAT", 0, "error 2"},
        {"C:\\A.B.C", 0, "error 2"},
        {"Q:\\*.*", 0, "error 3"},
    };
    for (const find_case &c : cases) EXPECT_EQ(find(c.path, c.attributes), c.found) << c.path;
}

// Two host names that differ only in case are one DOS name, the first in byte order, as every
// other service sees it.
TEST_F(Find, OfNamesDifferingInCaseTheFirstInByteOrderIsFound) {
    test::write_file(dir / "GAME/mname.dat", "lower case");
    test::write_file(dir / "GAME/MNAME.DAT", "upper");
    EXPECT_EQ(find("MNAME.DAT"), "MNAME.DAT 5 20");
}

// The entry's time and date in DOS's packed form.
TEST_F(Find, TheTimeAndDateAreDosPacked) {
    struct tm t {};
    t.tm_year = 1995 - 1900;
    t.tm_mon = 5;
    t.tm_mday = 17;
    t.tm_hour = 14;
    t.tm_min = 30;
    t.tm_sec = 42;
    t.tm_isdst = -1;
    const std::time_t when = std::mktime(&t);
    std::filesystem::last_write_time(
        dir / "TOP.DAT",
        std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(when)));
    pc::find_data dta{};
    std::uint16_t ax = 0;
    ASSERT_TRUE(pc::dos_find_first("C:\\TOP.DAT", 0, &dta, &ax));
    EXPECT_EQ(dta.date, (15 << 9) | (6 << 5) | 17);
    EXPECT_EQ(dta.time, (14 << 11) | (30 << 5) | 21);
}

} // namespace
