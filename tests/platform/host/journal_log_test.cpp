// A journal's log read and written by its codec, and what a rollback makes of a log and the
// disk it names, with no machine started: log text and files in, verdict and files out.
#include "platform/host/journal_files.h"
#include "platform/host/journal_log.h"
#include "tests/support/files.h"
#include "tests/support/tree.h"

#include <gtest/gtest.h>
#include <map>

namespace {

using pc::log_kind;
using pc::log_line;

struct codec_case {
    const char *name;
    log_line line;
    const char *text; // as written, without its '\n'
};

const codec_case codec_cases[] = {
    {"Run", {log_kind::run, "", "", "4711.1700000000.1"}, "R\t4711.1700000000.1"},
    {"Disk", {log_kind::disk, "", "", "/pc/game 2"}, "D\t/pc/game 2"},
    {"Kept", {log_kind::kept, "c3", "f:12:5:1.2", "SS1/TOP.DAT"}, "K\tc3\tf:12:5:1.2\tSS1/TOP.DAT"},
    {"KeptNone", {log_kind::kept, "-", "none", "S1.SSS"}, "K\t-\tnone\tS1.SSS"},
    {"Given", {log_kind::given, "", "*", "S1.SSS"}, "N\t*\tS1.SSS"},
    // The last field runs to the end of the line, whatever it holds.
    {"PathWithATab", {log_kind::given, "", "d", "a\tb"}, "N\td\ta\tb"},
};

class LogCodec : public ::testing::TestWithParam<codec_case> {};

INSTANTIATE_TEST_SUITE_P(Lines, LogCodec, ::testing::ValuesIn(codec_cases),
                         [](const ::testing::TestParamInfo<codec_case> &p) {
                             return p.param.name;
                         });

TEST_P(LogCodec, WritesTheLineAndReadsItBack) {
    const codec_case &c = GetParam();
    EXPECT_EQ(pc::format_line(c.line), std::string(c.text) + "\n");
    const std::optional<log_line> read = pc::parse_line(c.text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->kind, c.line.kind);
    EXPECT_EQ(read->saved, c.line.saved);
    EXPECT_EQ(read->state, c.line.state);
    EXPECT_EQ(read->text, c.line.text);
}

// Lines no journal writes, or cut short by the end of a run, are no lines at all.
TEST(LogCodec, ReadsNoLineFromWhatTheJournalDoesNotWrite) {
    for (const char *text : {"", "K", "K\t1", "K\t1\t=", "N\t*", "X\t*\tA.DAT", "KK\t1\t=\tA"})
        EXPECT_FALSE(pc::parse_line(text).has_value()) << text;
}

// What a rollback comes to.
enum class verdict { rolled_back, refused, stopped };

struct rollback_case {
    const char *name;
    std::map<std::string, std::string> disk;    // the disk's files before; "" ends a folder
    std::map<std::string, std::string> journal; // the journal's kept files, but its log
    const char *log;                            // after the run's R and D lines
    verdict expected;
    int count;                                // files put back or removed, when rolled back
    const char *message;                      // a part of the message, when not
    std::map<std::string, std::string> after; // the disk's files after
};

const rollback_case rollback_cases[] = {
    {"PutsBackAReplacedFile",
     {{"A.DAT", "new"}},
     {{"1", "old"}},
     "K\t1\t=\tA.DAT\nN\t*\tA.DAT\n",
     verdict::rolled_back,
     1,
     "",
     {{"A.DAT", "old"}}},
    {"RemovesAFileAndAFolderTheRunMade",
     {{"B.DAT", "made"}, {"SS1/.kzp~9.1", "half"}},
     {},
     "K\t-\tnone\tSS1\nN\td\tSS1\nK\t-\tnone\tB.DAT\nN\t*\tB.DAT\n",
     verdict::rolled_back,
     2,
     "",
     {}},
    {"BringsBackADeletedFileAndIgnoresALineCutShort",
     {{"C.DAT", "c"}},
     {{"1", "gone"}},
     "K\t1\t=\tGONE.DAT\nN\tnone\tGONE.DAT\nK\t-\tnone\tC.D",
     verdict::rolled_back,
     1,
     "",
     {{"C.DAT", "c"}, {"GONE.DAT", "gone"}}},
    {"KeepsAFileChangedSinceTheRun",
     {{"A.DAT", "played"}},
     {{"1", "old"}},
     "K\t1\t=\tA.DAT\nN\tf:1:3:4.5\tA.DAT\n",
     verdict::refused,
     0,
     "A.DAT has changed since",
     {{"A.DAT", "played"}}},
    {"RefusesAPathOutOfTheDisk",
     {{"A.DAT", "a"}},
     {},
     "K\t-\tnone\t../A.DAT\nN\t*\t../A.DAT\n",
     verdict::refused,
     0,
     "names a file outside its disk",
     {{"A.DAT", "a"}}},
    // The kept "file" is a folder, which the host will not rename over a file: the rollback
    // stops at it, having removed what the run made after it.
    {"StopsAtAKeptFileTheHostWillNotPutBack",
     {{"A.DAT", "new"}, {"B.DAT", "made"}},
     {{"1/", ""}},
     "K\t1\t=\tA.DAT\nN\t*\tA.DAT\nK\t-\tnone\tB.DAT\nN\t*\tB.DAT\n",
     verdict::stopped,
     0,
     "cannot put back @/A.DAT: Not a directory",
     {{"A.DAT", "new"}}},
};

class RollbackVerdict : public ::testing::TestWithParam<rollback_case> {};

INSTANTIATE_TEST_SUITE_P(Logs, RollbackVerdict, ::testing::ValuesIn(rollback_cases),
                         [](const ::testing::TestParamInfo<rollback_case> &p) {
                             return p.param.name;
                         });

void write_files(const std::string &dir, const std::map<std::string, std::string> &files) {
    test::make_dir(dir);
    for (const auto &[path, bytes] : files) {
        if (path.back() == '/')
            test::make_dir(dir + "/" + path);
        else
            test::write_file(dir + "/" + path, bytes);
    }
}

TEST_P(RollbackVerdict, Holds) {
    const rollback_case &c = GetParam();
    test::temp_dir dir;
    const std::string root = dir / "disk";
    const std::string journal = dir / ".disk.kzp~journal";
    write_files(root, c.disk);
    write_files(journal, c.journal);
    test::write_file(journal + "/log", "R\t9.1.1\nD\t" + root + "\n" + std::string(c.log));
    const auto before = test::snapshot(root);
    int count = -1;
    std::string message;
    const bool rolled = pc::roll_back({journal}, {root}, "9", count, message);
    EXPECT_EQ(rolled, c.expected == verdict::rolled_back) << message;
    if (c.expected == verdict::rolled_back) {
        EXPECT_EQ(count, c.count);
    } else {
        std::string part = c.message;
        if (const auto at = part.find('@'); at != std::string::npos) part.replace(at, 1, root);
        EXPECT_NE(message.find(part), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    std::map<std::string, std::string> after;
    for (const auto &[path, bytes] : test::snapshot(root))
        if (path.back() != '/') after[path] = bytes;
    EXPECT_EQ(after, c.after);
    if (c.expected == verdict::refused) {
        EXPECT_EQ(test::tree_changes(before, test::snapshot(root)), "");
    }
    EXPECT_TRUE(test::exists(journal + "/log"));
}

} // namespace
