// A run killed part-way, as by a power cut (--stop-at), never leaves a half-written file under
// the file's own name: the old file stays whole, and what was being written lies only under a
// hidden name that DOS cannot see.
#include "platform/dos/dos_names.h"
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/run.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

std::string bytes(std::size_t n, std::uint32_t seed) {
    std::string s(n, '\0');
    for (char &c : s) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    return s;
}

// A hard-disk install whose set 2 holds a scenario file big enough to take two writes, over
// the game's own copy of it in place.
std::string make_pc(const test::temp_dir &dir, const std::string &name) {
    const std::string pc = dir / name;
    const std::string script = std::string(KZP_SOURCE_DIR) + "/tools/make_demo_pc.sh";
    EXPECT_EQ(std::system((script + " " + pc + " >/dev/null").c_str()), 0);
    test::write_file(pc + "/install/SS2/S1.SSS", bytes(100000, 2));
    test::write_file(pc + "/hard/BELKORA/Q37/S1.SSS", bytes(90000, 1));
    // A file under the name the old copy would step aside to, so that the install writes
    // S1.SSS in place, over the old one.
    test::write_file(pc + "/hard/BELKORA/Q37/S1.$$$", "in the way");
    return pc;
}

std::vector<std::string> options(const std::string &pc) {
    return {"--floppy", "A:" + pc + "/install", "--fixed", "C:" + pc + "/hard",
            "--keys",   "Enter Enter"};
}

TEST(PowerCut, TheFileBeingReplacedStaysWholeUnderItsName) {
    test::temp_dir dir;
    // Where the writes of the game's S1.SSS fall, from a run that goes to the end.
    const std::string first = make_pc(dir, "first");
    std::vector<std::string> traced = options(first);
    traced.insert(traced.end(), {"--trace", dir / "trace.txt"});
    ASSERT_EQ(test::run(test::kzp_binary(), traced).status, 0);
    std::vector<int> writes;
    int close_at = 0;
    for (const std::string &line : test::trace_lines(dir / "trace.txt")) {
        const auto space = line.find(' ');
        const std::string what = line.substr(space + 1);
        if (what == "write C:\\BELKORA\\Q37\\S1.SSS") writes.push_back(std::stoi(line));
        if (what == "close C:\\BELKORA\\Q37\\S1.SSS" && !writes.empty()) close_at = std::stoi(line);
    }
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(test::read_file(first + "/hard/BELKORA/Q37/S1.SSS"), bytes(100000, 2));

    struct cut_case {
        const char *when;
        int access;
    };
    const cut_case cuts[] = {{"before the second write", writes[1]},
                             {"before the close", close_at}};
    for (const cut_case &cut : cuts) {
        SCOPED_TRACE(cut.when);
        const std::string pc = make_pc(dir, std::string("cut") + std::to_string(cut.access));
        std::vector<std::string> cut_options = options(pc);
        cut_options.insert(cut_options.end(), {"--stop-at", std::to_string(cut.access)});
        EXPECT_EQ(test::run(test::kzp_binary(), cut_options).status, 128 + 9);
        const std::string game = pc + "/hard/BELKORA/Q37";
        EXPECT_TRUE(test::read_file(game + "/S1.SSS") == bytes(90000, 1));
        // What had been written is there, under a name DOS has no way to spell.
        std::vector<std::string> hidden;
        for (const std::string &name : test::list_dir(game))
            if (!pc::valid_dos_name(name)) hidden.push_back(name);
        ASSERT_EQ(hidden.size(), 1u);
        EXPECT_EQ(hidden[0].rfind(".kzp~", 0), 0u) << hidden[0];
        const std::string partial = test::read_file(game + "/" + hidden[0]);
        EXPECT_GT(partial.size(), 0u);
        EXPECT_TRUE(partial == bytes(100000, 2).substr(0, partial.size()));
    }
}

} // namespace
