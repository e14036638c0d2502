// The bash completion, run by bash itself on command lines typed in a folder of real disks:
// what it offers is what readline puts in place of the word after its last break (":", "=").
#include "tests/support/files.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

// The words offered must be listed in sorted order, as the script pipes what it prints through
// sort. An empty list means that nothing is offered.
struct completion_case {
    const char *line; // typed so far, the cursor at its end
    std::vector<std::string> offered;
};

TEST(Completion, OptionsDrivesDisksAndEvents) {
    test::temp_dir dir;
    for (const char *disk : {"install", "game2", "game3", "shots", "images/sub"})
        test::make_dir(dir / disk);
    // The cases expect both images, whatever the case of their suffix, and expect notes.txt to be
    // left out.
    for (const char *file : {"images/disk2.img", "images/disk3.IMA", "images/notes.txt"})
        test::write_file(dir / file, "");
    test::write_file(dir / "keys.txt", "Enter\n");
    const completion_case cases[] = {
        {"kzp --fl", {"--floppy"}},
        {"kzp35 --attributes --sc", {"--screens"}},
        {"kzp --f",
         {"--fault", "--fault-at", "--fixed", "--floppy", "--font", "--free", "--full-at"}},
        {"kzp --floppy ", {"A:", "B:"}},
        {"kzp --floppy b", {"B:"}},
        {"kzp --fixed ", {"C:", "D:", "E:", "F:"}},
        {"kzp --floppy A:", {"game2/", "game3/", "images/", "install/", "shots/"}},
        {"kzp --floppy A:images/", {"images/disk2.img", "images/disk3.IMA", "images/sub/"}},
        {"kzp --floppy A:install,images/d",
         {"install,images/disk2.img", "install,images/disk3.IMA"}},
        {"kzp --fixed C:images/", {"images/sub/"}},
        {"kzp --floppy A:ga", {"game2/", "game3/"}},
        {"kzp --floppy A:install,game2,g", {"install,game2,game2/", "install,game2,game3/"}},
        {"kzp --floppy=A:in", {"install/"}},
        {"kzp --fixed C:sh", {"shots/"}},
        {"kzp --pictures s", {"shots/"}},
        {"kzp --keys-file k", {"keys.txt"}},
        {"kzp --dosbox k", {"keys.txt"}},
        {"kzp --dosbox --fi", {"--fixed"}},
        {"kzp --keys En", {"End", "Enter"}},
        {"kzp --keys Enter,ej", {"Enter,eject:A", "Enter,eject:B"}},
        {"kzp --keys 'Enter insert:B", {"Enter insert:B:1", "Enter insert:B:2"}},
        {"kzp --keys Esc,insert:A:", {"1", "2", "3", "4"}},
        {"kzp --memory ", {}},
    };
    // Sets the two variables bash sets for a completion function, with the cursor at the end, then
    // calls it directly. The line comes in through the environment, so the open quote in one of
    // the cases is not read as shell syntax.
    const std::string script = "source '" + std::string(KZP_SOURCE_DIR) +
                               "/dist/kzp.bash-completion'; cd '" + dir.path() +
                               "'; COMP_LINE=$LINE; COMP_POINT=${#LINE}; _kzp;"
                               " printf '%s\\n' \"${COMPREPLY[@]}\" | sort";
    for (const completion_case &c : cases) {
        SCOPED_TRACE(c.line);
        const test::run_result r =
            test::run_command({"env", std::string("LINE=") + c.line, "bash", "-c", script});
        // The status is that of sort, the last command of the pipe; a complaint from the
        // completion itself shows in the empty stderr expected next.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        std::string want;
        for (const std::string &o : c.offered) want += o + "\n";
        // With an empty array printf still prints its format once, so no offers come out as a
        // single newline.
        EXPECT_EQ(r.out, want.empty() ? "\n" : want);
    }
}

TEST(Completion, OffersEveryLongOptionOfHelp) {
    std::set<std::string> listed;
    // "-h" and "-V" are skipped because the line typed below ends in "--", which they do not begin
    // with.
    for (const std::string &o : test::help_options(test::kzp_binary()))
        if (o.starts_with("--")) listed.insert(o);
    const test::run_result r =
        test::run_command({"bash", "-c",
                           "source '" + std::string(KZP_SOURCE_DIR) +
                               "/dist/kzp.bash-completion'; COMP_LINE='kzp --'; COMP_POINT=6; _kzp;"
                               " printf '%s\\n' \"${COMPREPLY[@]}\""});
    std::set<std::string> offered;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) offered.insert(line);
    // Equal sets catch both an option missing from the completion and one it offers that the help
    // does not list.
    EXPECT_EQ(offered, listed);
}

} // namespace
