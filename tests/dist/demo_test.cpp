// The demos as the Makefile runs them and the README tells them: each build's demo PC, the
// install its command line makes, and the same line run again switching back.
#include "tests/support/files.h"
#include "tests/support/run.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace {

const std::string source_dir = KZP_SOURCE_DIR;

// The lines of a target's recipe in the Makefile, without their tab.
std::vector<std::string> recipe(const std::string &target) {
    std::istringstream makefile(test::read_file(source_dir + "/Makefile"));
    std::vector<std::string> lines;
    bool in = false;
    for (std::string line; std::getline(makefile, line);) {
        if (line.starts_with(target + ":"))
            in = true;
        else if (in && line.starts_with("\t"))
            lines.push_back(line.substr(1));
        else if (in)
            break;
    }
    return lines;
}

std::vector<std::string> words(const std::string &line) {
    std::istringstream in(line);
    std::vector<std::string> all;
    for (std::string w; in >> w;) all.push_back(w);
    return all;
}

// What each "Please insert ..." prompt of a run asked for, in order.
std::vector<std::string> prompts(const test::run_result &r) {
    std::vector<std::string> asked;
    const std::regex prompt(
        R"(Please insert (your Q37 (Game Disk #[0-9])|the Scenario Installation))");
    for (const test::dump *d : r.waits()) {
        const std::string text = std::regex_replace(d->text(), std::regex(R"(\s+)"), " ");
        std::smatch m;
        if (std::regex_search(text, m, prompt))
            asked.push_back(m[2].matched ? m[2].str() : "installation disk");
    }
    return asked;
}

// One run of a demo's command line: its events, the disks it asks for, the set it leaves on
// the game disks and the words of its finished alert.
struct demo_run {
    const char *events;
    std::vector<std::string> asks;
    int set;
    const char *finished;
};

struct demo_case {
    const char *target; // the make target
    const std::string *binary;
    const char *games; // the game disk folders of its demo PC, in disk order
    demo_run runs[2];  // the install, then the same line run again: the switch back
};

TEST(Demo, EachBuildInstallsAndTheSameLineSwitchesBack) {
    const demo_case cases[] = {
        {"demo",
         &test::kzp_binary(),
         "game2 game3 game4",
         {{"Enter insert:A:2 Enter insert:A:3 Enter insert:A:4 Enter insert:A:1 Enter Enter",
           {"Game Disk #2", "Game Disk #3", "Game Disk #4", "installation disk"},
           2,
           "We are finished installing"},
          {"Enter insert:A:2 Enter insert:A:1 Enter Enter insert:A:2 Enter insert:A:3 Enter "
           "insert:A:4 Enter Enter",
           {"Game Disk #2", "installation disk", "Game Disk #2", "Game Disk #3", "Game Disk #4"},
           1,
           "We are finished switching"}}},
        {"demo35",
         &test::kzp35_binary(),
         "game1 game2",
         {{"Enter insert:A:2 Enter insert:A:3 Enter insert:A:1 Enter Enter",
           {"Game Disk #1", "Game Disk #2", "installation disk"},
           2,
           "We are finished installing"},
          {"Enter insert:A:2 Enter insert:A:1 Enter Enter insert:A:2 Enter insert:A:3 Enter Enter",
           {"Game Disk #1", "installation disk", "Game Disk #1", "Game Disk #2"},
           1,
           "We are finished switching"}}},
    };
    const std::string readme = test::read_file(source_dir + "/README.md");
    for (const demo_case &c : cases) {
        SCOPED_TRACE(c.target);
        // The recipe: the demo PC's script, then the program on it.
        const std::vector<std::string> lines = recipe(c.target);
        ASSERT_EQ(lines.size(), 2u);
        const std::vector<std::string> maker = words(lines[0]);
        ASSERT_GE(maker.size(), 2u);
        EXPECT_EQ(maker[0], "tools/make_demo_pc.sh");
        const std::string pc_name = maker[1];
        // The README shows the program's line as it is typed after make has built it.
        std::string line = lines[1];
        ASSERT_TRUE(line.starts_with("$(BUILD)/"));
        line.replace(0, 8, "build");
        EXPECT_NE(readme.find("\n    " + line + "\n"), std::string::npos) << line;

        test::temp_dir dir;
        const std::string pc = dir / pc_name;
        std::string make = source_dir + "/" + maker[0] + " " + pc;
        for (std::size_t i = 2; i < maker.size(); ++i) make += " " + maker[i];
        ASSERT_EQ(std::system((make + " >/dev/null").c_str()), 0) << make;
        std::vector<std::string> options = words(line);
        EXPECT_EQ(options[0], "build/" + std::string(*c.binary).substr(c.binary->rfind('/') + 1));
        options.erase(options.begin());
        // The disks lie in the test's folder, not in the one make runs in.
        for (std::string &o : options)
            o = std::regex_replace(o, std::regex("(^|[:,])" + pc_name + "/"), "$1" + pc + "/");

        const std::vector<std::string> games = words(c.games);
        options.insert(options.end(), {"--keys", ""});
        for (const demo_run &run : c.runs) {
            SCOPED_TRACE(run.finished);
            options.back() = run.events;
            const test::run_result r = test::run(*c.binary, options);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(prompts(r), run.asks);
            ASSERT_GE(r.screens.size(), 2u);
            EXPECT_TRUE(r.screens[r.screens.size() - 2].contains(run.finished));
            EXPECT_EQ(test::read_file(pc + "/" + games[0] + "/MNAME.DAT"),
                      run.set == 1 ? std::string("TRAINING\0", 9) : std::string("KZPSCENE\0", 9));
            EXPECT_EQ(test::read_file(pc + "/" + games.back() + "/W2.WLD"),
                      "Set " + std::to_string(run.set) + ": W2.WLD\n");
            EXPECT_EQ(test::read_file(pc + "/install/SS1/MNAME.DAT"), std::string("TRAINING\0", 9));
        }
    }
}

} // namespace
