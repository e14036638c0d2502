// The manual page as the build makes it: it renders without a warning, has the sections a
// reader looks for, documents every option that --help lists and every operation --fault
// takes, and carries the source's date, the same at every build.
#include "tests/support/files.h"
#include "tests/support/run.h"

#include <ctime>
#include <gtest/gtest.h>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>

namespace {

const std::string man_dir = std::string(KZP_BINARY_DIR) + "/man/man1";

// The page as man shows it, wide enough that no option is broken across lines.
test::run_result render(const std::string &page) {
    return test::run_command(
        {"env", "MANWIDTH=200", "LC_ALL=C.UTF-8", "man", "--warnings", "-l", page});
}

TEST(ManPage, RendersWithoutWarningsWithItsSections) {
    for (const char *page : {"kzp.1.gz", "kzp35.1.gz"}) {
        SCOPED_TRACE(page);
        const test::run_result r = render(man_dir + "/" + page);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        std::size_t at = 0;
        // Sections start their line, the one subsection is indented by three.
        for (const char *section :
             {"\nNAME", "\nSYNOPSIS", "\nDESCRIPTION", "\nOPTIONS", "\n   Tests of the virtual PC",
              "\nKEYS", "\nEXIT STATUS", "\nFILES", "\nEXAMPLES", "\nBUGS", "\nCOPYRIGHT",
              "\nSEE ALSO"}) {
            const std::size_t found = r.out.find(section, at);
            EXPECT_NE(found, std::string::npos) << section << " (in this order)";
            if (found != std::string::npos) at = found;
        }
        EXPECT_NE(r.out.find("kzp, kzp35 - install and switch"), std::string::npos);
        // Where the README lies once installed, under any prefix and under the package's.
        EXPECT_NE(r.out.find(" share/doc/kzp/README.md"), std::string::npos);
        EXPECT_NE(r.out.find("/usr/share/doc/kzp/README.md"), std::string::npos);
    }
}

TEST(ManPage, DocumentsEveryOptionOfHelp) {
    // The options an entry of the page starts with: "       -h, --help".
    const std::string page = render(man_dir + "/kzp.1.gz").out;
    std::set<std::string> entries;
    const std::regex entry(R"(\n {7}((-[a-zA-Z]|--[a-z][a-z-]*)(, (-[a-zA-Z]|--[a-z][a-z-]*))?))");
    for (std::sregex_iterator i(page.begin(), page.end(), entry), end; i != end; ++i) {
        entries.insert((*i)[2]);
        if ((*i)[4].matched) entries.insert((*i)[4]);
    }
    for (const std::string *binary : {&test::kzp_binary(), &test::kzp35_binary()}) {
        const std::set<std::string> options = test::help_options(*binary);
        EXPECT_GE(options.size(), 19u); // the parse found the list at all
        for (const std::string &o : options) EXPECT_TRUE(entries.contains(o)) << o;
    }
}

// The words of a list as the page and the README write it, over one line or more:
// "a, b (what b is) or c".
std::vector<std::string> list_words(std::string text) {
    text = std::regex_replace(text, std::regex(R"(\s+)"), " ");
    text = std::regex_replace(text, std::regex(R"( \([^)]*\))"), "");
    text = std::regex_replace(text, std::regex(R"(,? or |, )"), "\n");
    std::vector<std::string> words;
    std::istringstream lines(text);
    for (std::string word; std::getline(lines, word);) words.push_back(word);
    return words;
}

// The text between the first "from" and the next "to" after it, or "" where either is missing.
std::string between(const std::string &text, const std::string &from, const std::string &to) {
    const std::size_t start = text.find(from);
    if (start == std::string::npos) return "";
    const std::size_t end = text.find(to, start + from.size());
    if (end == std::string::npos) return "";
    return text.substr(start + from.size(), end - start - from.size());
}

TEST(ManPage, NamesTheOperationsOfFaultAsTheProgramAndTheReadmeDo) {
    const std::string page = render(man_dir + "/kzp.1.gz").out;
    const std::vector<std::string> ops = list_words(between(page, "OP is ", "; PATTERN"));
    EXPECT_EQ(ops.size(), 11u) << between(page, "OP is ", "; PATTERN");
    EXPECT_EQ(ops.back(), "any");
    // The README names the operations of the trace, which are those of --fault but "any".
    const std::string readme = test::read_file(std::string(KZP_SOURCE_DIR) + "/README.md");
    std::vector<std::string> traced = list_words(between(readme, "(op: ", ")"));
    traced.push_back("any");
    EXPECT_EQ(ops, traced);
    // The program takes each of them, and no other.
    for (const std::string *binary : {&test::kzp_binary(), &test::kzp35_binary()}) {
        std::vector<std::string> names = ops;
        names.push_back("format");
        for (const std::string &op : names) {
            const test::run_result r =
                test::run_command({*binary, "--fault", "general:" + op + ":X", "--version"});
            EXPECT_EQ(r.status, op == "format" ? 2 : 0) << op << ": " << r.err;
        }
    }
}

// The date of a made page, from its .TH line.
std::string page_date(const std::string &page) {
    const test::run_result roff = test::run_command({"gunzip", "-c", page});
    std::smatch m;
    return std::regex_search(roff.out, m, std::regex("\n\\.TH \"kzp\" \"1\" \"([0-9-]+)\""))
               ? m[1].str()
               : "<none>";
}

// A day as YYYY-MM-DD in UTC, from seconds since 1970.
std::string utc_day(const std::string &seconds) {
    const std::time_t t = static_cast<std::time_t>(std::stoll(seconds));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &tm);
    return day;
}

struct date_case {
    const char *what;
    bool copy_without_git;     // the page made from a copy of dist/ that is in no git work tree
    const char *epoch;         // SOURCE_DATE_EPOCH, or "" for none
    std::string (*expected)(); // the day the page must carry
};

std::string last_commit_day() {
    const test::run_result r =
        test::run_command({"git", "-C", KZP_SOURCE_DIR, "log", "-1", "--format=%ct"});
    return r.status == 0 && !r.out.empty() ? utc_day(r.out) : "";
}

std::string changelog_day() {
    const test::run_result r =
        test::run_command({"dpkg-parsechangelog", "-l",
                           std::string(KZP_SOURCE_DIR) + "/dist/changelog", "-S", "Timestamp"});
    return utc_day(r.out);
}

TEST(ManPage, IsDatedWithTheSourceAndMadeTheSameTwice) {
    const date_case cases[] = {
        {"SOURCE_DATE_EPOCH", false, "1700000000", [] { return std::string("2023-11-14"); }},
        {"the last commit", false, "", last_commit_day},
        {"a source without git: the release in the changelog", true, "", changelog_day},
    };
    for (const date_case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string expected = c.expected();
        if (expected.empty()) {
            std::cout << "the source is no git work tree: " << c.what << " is not tried\n";
            continue;
        }
        test::temp_dir dir;
        std::string source = KZP_SOURCE_DIR;
        if (c.copy_without_git) {
            source = dir / "source";
            for (const char *file : {"kzp.1.scd", "man_page.cmake", "source_date.cmake"})
                test::write_file(source + "/dist/" + file,
                                 test::read_file(std::string(KZP_SOURCE_DIR) + "/dist/" + file));
        }
        std::vector<std::string> pages;
        for (const char *made : {"one", "two"}) {
            std::vector<std::string> command = {"env", "-u", "SOURCE_DATE_EPOCH"};
            if (*c.epoch) command.push_back(std::string("SOURCE_DATE_EPOCH=") + c.epoch);
            command.insert(command.end(),
                           {"cmake", "-DSOURCE_DIR=" + source, "-DMAN_DIR=" + dir / made,
                            "-DSCDOC=scdoc", "-DGZIP=gzip", "-P", source + "/dist/man_page.cmake"});
            const test::run_result r = test::run_command(command);
            ASSERT_EQ(r.status, 0) << r.out << r.err;
            pages.push_back(test::read_file(dir / made + "/kzp.1.gz"));
            EXPECT_EQ(page_date(dir / made + "/kzp.1.gz"), expected);
        }
        EXPECT_EQ(pages[0], pages[1]);
    }
}

} // namespace
