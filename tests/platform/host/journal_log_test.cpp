// A journal's log read and written by its codec, and what a rollback makes of a log and the
// disk it names, with no machine started: log text and files in, verdict and files out.
#include "platform/disk/disk_put_back.h"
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
    {"Format", {log_kind::format, "", "", "2"}, "F\t2"},
    // Every byte a host name may hold survives, escaped: a disk's path with a newline stays
    // one line, and a name's own backslash is no escape.
    {"DiskWithANewline", {log_kind::disk, "", "", "/pc/game\n2"}, "D\t/pc/game\\n2"},
    {"PathWithATab", {log_kind::given, "", "d", "a\tb"}, "N\td\ta\\tb"},
    {"PathWithABackslash", {log_kind::kept, "1", "=", "a\\n"}, "K\t1\t=\ta\\\\n"},
    {"PathWithControlBytes",
     {log_kind::given, "", "*", std::string("a\rb\x01\x7f", 5)},
     "N\t*\ta\\rb\\x01\\x7F"},
    {"PathWithBytesAbove7F", {log_kind::given, "", "*", "caf\xc3\xa9"}, "N\t*\tcaf\xc3\xa9"},
};

class LogCodec : public ::testing::TestWithParam<codec_case> {};

INSTANTIATE_TEST_SUITE_P(Lines, LogCodec, ::testing::ValuesIn(codec_cases),
                         [](const ::testing::TestParamInfo<codec_case> &p) {
                             return p.param.name;
                         });

TEST_P(LogCodec, WritesTheLineAndReadsItBack) {
    const codec_case &c = GetParam();
    EXPECT_EQ(pc::format_line(c.line), std::string(c.text) + "\n");
    const std::optional<log_line> read = pc::parse_line(c.text, true);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->kind, c.line.kind);
    EXPECT_EQ(read->saved, c.line.saved);
    EXPECT_EQ(read->state, c.line.state);
    EXPECT_EQ(read->text, c.line.text);
}

// Lines no journal writes, or cut short by the end of a run, are no lines at all.
TEST(LogCodec, ReadsNoLineFromWhatTheJournalDoesNotWrite) {
    for (const char *text :
         {"", "K", "K\t1", "K\t1\t=", "N\t*", "X\t*\tA.DAT", "KK\t1\t=\tA", "N\t*\ta\\",
          "N\t*\ta\\q", "N\t*\ta\\x4", "N\t*\ta\\xG0", "N\t*\ta\tb"})
        EXPECT_FALSE(pc::parse_line(text, true).has_value()) << text;
}

// A whole log is read as its first line says: escaped after a format line, as written before
// there was one (a tab in a path's text being the path's own), and damaged where a line of an
// escaped log is no line the journal writes or its format is unknown.
struct log_case {
    const char *name;
    std::vector<std::string> lines;
    std::vector<std::string> texts; // the lines' last fields, as read
    bool damaged;
};

const log_case log_cases[] = {
    {"Escaped", {"F\t2", "R\t9.1.1", "N\t*\ta\\tb"}, {"9.1.1", "a\tb"}, false},
    {"WrittenBeforeTheFormatLine", {"R\t9.1.1", "N\t*\ta\\tb\tc"}, {"9.1.1", "a\\tb\tc"}, false},
    {"ALineNotTheJournals", {"F\t2", "R\t9.1.1", "N\t*\ta\\q"}, {"9.1.1"}, true},
    {"AnUnknownFormat", {"F\t3", "R\t9.1.1"}, {"9.1.1"}, true},
};

class LogReading : public ::testing::TestWithParam<log_case> {};

INSTANTIATE_TEST_SUITE_P(Logs, LogReading, ::testing::ValuesIn(log_cases),
                         [](const ::testing::TestParamInfo<log_case> &p) { return p.param.name; });

TEST_P(LogReading, FollowsTheFirstLine) {
    const pc::parsed_log log = pc::parse_log(GetParam().lines);
    std::vector<std::string> texts;
    for (const log_line &line : log.lines) texts.push_back(line.text);
    EXPECT_EQ(texts, GetParam().texts);
    EXPECT_EQ(log.damaged, GetParam().damaged);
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
    bool escaped = false;                     // the log begins with the format line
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
    {"PutsBackAFileWhoseNameHoldsANewlineAndABackslash",
     {{"a\nb\\c", "new"}},
     {{"1", "old"}},
     "K\t1\t=\ta\\nb\\\\c\nN\t*\ta\\nb\\\\c\n",
     verdict::rolled_back,
     1,
     "",
     {{"a\nb\\c", "old"}},
     true},
    {"RefusesADamagedLog",
     {{"A.DAT", "new"}},
     {{"1", "old"}},
     "K\t1\t=\tA.DAT\nN\t*\tA\\q\n",
     verdict::refused,
     0,
     "is damaged; nothing was rolled back",
     {{"A.DAT", "new"}},
     true},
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
    test::write_file(journal + "/log", std::string(c.escaped ? "F\t2\n" : "") + "R\t9.1.1\nD\t" +
                                           root + "\n" + c.log);
    const auto before = test::snapshot(root);
    int count = -1;
    std::string message;
    // The journal checks, the disk module puts back, as when the machine runs.
    pc::set_put_back(pc::put_back_disks);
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
