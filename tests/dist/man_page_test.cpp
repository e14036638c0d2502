// The manual page as the build makes it: it renders without a warning, has the sections a
// reader looks for, and documents every option that --help lists.
#include "tests/support/run.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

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
              "\nKEYS", "\nEXIT STATUS", "\nFILES", "\nEXAMPLES", "\nBUGS", "\nCOPYRIGHT"}) {
            const std::size_t found = r.out.find(section, at);
            EXPECT_NE(found, std::string::npos) << section << " (in this order)";
            if (found != std::string::npos) at = found;
        }
        EXPECT_NE(r.out.find("kzp, kzp35 - install and switch"), std::string::npos);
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

} // namespace
