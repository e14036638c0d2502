// The command line of kzp and kzp35: unusable options and directories end the run with
// status 2 and one line that names the option (a command line written wrong adds a pointer to
// --help); help and the version end it with 0.
#include "tests/support/files.h"
#include "tests/support/run.h"
#include "tests/support/tree.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Starts the kzp and kzp35 binaries with sets of options and checks the exit status, the text on
// standard error and standard output, and how many screens were shown. The refusal and acceptance
// tests share a fixture that gives each test its own temporary folder, holding the directories and
// odd files that their tables of cases name. Two further groups need no such folder: one builds a
// small home of its own for each case to test a start without drives, the other asks for help and
// the version. Status 2 means the command line was refused, 3 that the installer got as far as
// waiting for a key, and 0 that help or the version was printed.
const std::string try_help = "Try 'kzp --help' for more information.\n";

// One command line and a text that the first error line has to contain. That text is usually the
// option at fault, but a bad font is reported under --pictures, so those cases look for "console
// font" or "PSF1" instead.
struct bad_case {
    std::vector<std::string> options;
    const char *named; // what the message must name
};

class Options : public ::testing::Test {
  protected:
    // Runs before each test body, when the path members are already set. Those members only hold
    // names, so a directory added to them has to be created here as well.
    void SetUp() override {
        test::make_dir(dir / "disk");
        test::make_dir(dir / "disk2");
        test::make_dir(dir / "disk3");
        // A second name for the folder disk, so that giving both as drives tests that one folder
        // is recognised under two different paths.
        std::filesystem::create_directory_symlink(dir / "disk", dir / "alias");
        // Lies under dir itself, so the cases for --cd mount dir as C: and reach it as a DOS path.
        // The options spell it in upper or lower case while the host name stays in lower case.
        test::make_dir(dir / "games/install");
        test::write_file(dir / "file", "not a directory");
        // The first key is valid and the second is not, so the file can be read and it is its
        // content that has to be refused.
        test::write_file(dir / "keys.txt", "Enter Bogus\n");
        // Nothing opens the writing end, so a program that simply opened this for reading would
        // block and hang the test.
        mkfifo((dir / "fifo").c_str(), 0600);
        // The size is 1048576 + 1 = 1048577 bytes, one more than 1 MiB.
        test::write_file(dir / "huge.keys", std::string((1 << 20) + 1, '#'));
    }
    // Has to stay declared before the path strings: members are initialised in order of
    // declaration, and their initialisers use dir.
    test::temp_dir dir;
    std::string disk = dir / "disk";
    std::string disk2 = dir / "disk2";
    std::string disk3 = dir / "disk3";
};

TEST_F(Options, UnusableOptionsEndWithStatus2AndALineNamingTheOption) {
    // Never created, so it can stand for a missing directory, font or key file alike.
    const std::string none = dir / "none";
    const std::string file = dir / "file";
    // Many cases carry a valid --fixed C: so that the option under test is the only thing wrong.
    // Several have a close counterpart among the accepted lines: D: alone, or C: with E:, is
    // refused while C: with D: is taken, and --memory 956K is refused while 955K is taken. Moving
    // such a limit means changing both tables.
    const bad_case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"-x"}, "-x"},
        {{"stray"}, "stray"},
        {{"--floppy", "C:" + disk}, "--floppy"},
        {{"--floppy", "A:"}, "--floppy"},
        {{"--floppy", disk}, "--floppy"},
        {{"--floppy", "A:" + none}, "--floppy"},
        {{"--floppy", "A:" + file}, "--floppy"},
        {{"--floppy", "A:" + disk + "," + none}, "--floppy"},
        {{"--floppy", "A:" + disk, "--floppy", "a:" + disk}, "--floppy"},
        {{"--fixed", "B:" + disk}, "--fixed"},
        {{"--fixed", "C:" + none}, "--fixed"},
        {{"--fixed", "C:" + file}, "--fixed"},
        {{"--fixed", "D:" + disk}, "--fixed"},
        {{"--fixed", "C:" + disk, "--fixed", "E:" + disk}, "--fixed"},
        {{"--fixed", "C:" + disk, "--cd", "C:\\NONE"}, "--cd"},
        {{"--fixed", "C:" + disk, "--cd", "D:\\"}, "--cd"},
        {{"--fixed", "C:" + dir.path(), "--cd", "C:\\FILE"}, "--cd"},
        {{"--fixed", "C:" + dir.path(), "--cd", "C:\\GAMES\\NONE"}, "--cd"},
        {{"--fixed", "C:" + disk, "--cd", "disk"}, "--cd"},
        {{"--floppy", "A:-", "--cd", "A:\\GAMES"}, "--cd"},
        {{"--protect", "A:1"}, "--protect"},
        {{"--fixed", "C:" + disk, "--protect", "C:2"}, "--protect"},
        {{"--floppy", "A:" + disk, "--protect", "B:1"}, "--protect"},
        {{"--fixed", "C:" + disk, "--protect", "C"}, "--protect"},
        {{"--free", "C:1=1K"}, "--free"},
        {{"--fixed", "C:" + disk, "--free", "C:1"}, "--free"},
        {{"--fixed", "C:" + disk, "--free", "C:1=lots"}, "--free"},
        {{"--fixed", "C:" + disk, "--free", "C:2=1K"}, "--free"},
        {{"--fixed", "C:" + disk, "--cluster", "C:1=0"}, "--cluster"},
        {{"--fixed", "C:" + disk, "--cluster", "C:1=1000"}, "--cluster"},
        {{"--fixed", "C:" + disk, "--cluster", "C:1=128K"}, "--cluster"},
        {{"--fixed", "C:" + disk, "--cluster", "C:1=1M"}, "--cluster"},
        {{"--fixed", "C:" + disk, "--cluster", "D:1=1K"}, "--cluster"},
        {{"--fixed", "C:" + disk, "--cluster", "C:1"}, "--cluster"},
        {{"--memory", "1M"}, "--memory"},
        {{"--memory", "956K"}, "--memory"},
        {{"--memory", "-1"}, "--memory"},
        {{"--fault", "2:open"}, "--fault"},
        {{"--fault", "256:open:*"}, "--fault"},
        {{"--fault", "not-a-code:open:*"}, "--fault"},
        {{"--fault", "2:eat:*"}, "--fault"},
        {{"--fault", "2:open:"}, "--fault"},
        {{"--fault", "2:open:*:0"}, "--fault"},
        {{"--keys", "Enter Bogus"}, "--keys"},
        {{"--floppy", "A:" + disk, "--keys", "insert:A:2"}, "--keys"},
        {{"--fixed", "C:" + disk, "--keys", "eject:C"}, "--keys"},
        {{"--keys-file", dir / "keys.txt"}, "--keys-file"},
        {{"--keys-file", none}, "--keys-file"},
        {{"--keys-file", disk}, "--keys-file"},
        {{"--fixed", "C:" + disk, "--trace", none + "/trace.txt"}, "--trace"},
        {{"--stop-at", "0"}, "--stop-at"},
        {{"--stop-at", "soon"}, "--stop-at"},
        {{"--dump-at", "0"}, "--dump-at"},
        {{"--pictures="}, "--pictures"},
        {{"--fixed", "C:" + disk, "--pictures", none}, "--pictures"},
        {{"--fixed", "C:" + disk, "--pictures", file}, "--pictures"},
        {{"--fixed", "C:" + disk, "--pictures", disk, "--font", none}, "console font"},
        {{"--fixed", "C:" + disk, "--pictures", disk, "--font", file}, "PSF1"},
        // Inputs that are no plain files are refused at once, never waited on nor read
        // without end: a FIFO nobody writes to, a device that never ends.
        {{"--dosbox", dir / "fifo"}, "--dosbox"},
        {{"--dosbox", "/dev/zero"}, "--dosbox"},
        {{"--fixed", "C:" + disk, "--pictures", disk, "--font", dir / "fifo"}, "console font"},
        {{"--fixed", "C:" + disk, "--pictures", disk, "--font", "/dev/zero"}, "console font"},
        {{"--floppy", "A:" + dir / "fifo"}, "--floppy"},
        {{"--keys-file", dir / "huge.keys"}, "--keys-file"},
        // One folder given as two disks, by one name or by two (a floppy folder inside the
        // fixed disk's folder is another folder, and is taken).
        {{"--floppy", "A:" + disk + "," + disk}, "--floppy"},
        {{"--floppy", "A:" + disk, "--fixed", "C:" + dir / "alias"}, "--fixed"},
        {{"--fixed", "C:" + disk, "--fixed", "D:" + disk}, "--fixed"},
        // An option that takes no value given one, and the pictures' font without them.
        {{"--help=foo"}, "--help"},
        {{"--version=2"}, "--version"},
        {{"--fixed", "C:" + disk, "--attributes=yes"}, "--attributes"},
        {{"--fixed", "C:" + disk, "--font", "/usr/share/consolefonts/default8x16.psf.gz"},
         "--font"},
    };
    for (const bad_case &c : cases) {
        std::string line;
        for (const std::string &o : c.options) line += o + " ";
        SCOPED_TRACE(line);
        std::vector<std::string> options = c.options;
        // The accepted lines in the next test get the same pair and end with status 3, so a bad
        // line taken by mistake would show up here as 3 instead of 2.
        options.insert(options.end(), {"--keys", ""});
        const test::run_result r = test::run(test::kzp_binary(), options);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.screens.empty());
        // The checks below take this text apart. A failure here leaves the whole test, so the
        // cases after it are not run.
        ASSERT_FALSE(r.err.empty());
        // Keeps the newline with the first line. Without any newline, npos + 1 wraps round to 0,
        // first becomes empty and the check of its prefix fails.
        const std::string first = r.err.substr(0, r.err.find('\n') + 1);
        const std::string rest = r.err.substr(first.size());
        // At most the help pointer may follow, word for word; any other second line is a failure.
        EXPECT_TRUE(rest.empty() || rest == try_help) << r.err;
        EXPECT_EQ(first.rfind("kzp: ", 0), 0u) << r.err;
        // Searches the first line alone, because the help pointer contains "--help" itself and
        // would satisfy the --help=foo case whatever the message said.
        EXPECT_NE(first.find(c.named), std::string::npos) << r.err;
    }
}

TEST_F(Options, UsableOptionsInEveryAcceptedSpelling) {
    // Covers drive letters in either case, a value joined with = or given separately, and "-"
    // entries in a floppy list. The last case needs three different folders, since one folder
    // given as two disks is refused.
    const std::vector<std::vector<std::string>> cases = {
        {"--floppy", "a:" + disk},
        {"--floppy=A:" + disk},
        {"--floppy", "A:-," + disk + ",-", "--protect", "a:2", "--free", "A:2=1M"},
        {"--floppy", "B:" + disk, "--fixed", "c:" + dir.path(), "--cd", "c:\\games\\install"},
        {"--fixed", "C:" + disk, "--fixed", "D:" + disk2, "--free", "D:1=0", "--memory", "420000"},
        {"--fixed", "C:" + disk, "--memory", "955K", "--fault", "write-protect:any:*:always",
         "--fault", "12:close:C:\\*.DAT:3"},
        {"--fixed", "C:" + disk, "--trace", dir / "trace.txt", "--stop-at", "1000"},
        {"--floppy", "A:" + disk + "," + disk2, "--cluster", "a:2=512", "--cluster", "A:1=64K",
         "--fixed", "C:" + disk3, "--cluster", "C:1=1", "--trace", dir / "trace.txt",
         "--trace-free", "--full-at", "3"},
    };
    for (const std::vector<std::string> &c : cases) {
        std::vector<std::string> options = c;
        options.insert(options.end(), {"--keys", ""});
        const test::run_result r = test::run(test::kzp_binary(), options);
        // The installer ran and waited for a key that the run did not give.
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_EQ(r.err, "");
        // A single screen shows that the run stopped at its first wait.
        EXPECT_EQ(r.screens.size(), 1u);
    }
}

TEST_F(Options, ACommandLineWrittenWrongPointsToHelpAndAnUnusableDirectoryDoesNot) {
    // The texts are compared whole, so a changed message has to be changed here too. In the
    // concatenations / binds tighter than +, so dir / "none" is a complete path before it is
    // joined to the text.
    const struct {
        std::vector<std::string> options;
        std::string err;
    } cases[] = {
        {{"--bogus"}, "kzp: unknown option: --bogus\n" + try_help},
        {{"--floppy", "C:" + disk},
         "kzp: --floppy: floppy drives are A: and B:, not C:\n" + try_help},
        {{"--stop-at", "soon"}, "kzp: --stop-at: expected a number from 1, got soon\n" + try_help},
        {{"--fixed", "C:" + dir / "none"},
         "kzp: --fixed: no such directory: " + dir / "none" + " (drive C:)\n"},
        {{"--fixed", "C:" + disk, "--pictures", dir / "none"},
         "kzp: --pictures: no such directory: " + dir / "none" + "\n"},
        {{"--fixed", "C:" + disk, "--pictures", disk, "--font", dir / "none"},
         "kzp: --pictures: the console font " + dir / "none" + " cannot be read\n"},
    };
    for (const auto &c : cases) {
        // No --keys is added, as each of these lines is refused before a key could be asked for.
        const test::run_result r = test::run(test::kzp_binary(), c.options);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    // The other build has to use its own name in both the message and the pointer, so try_help,
    // which says kzp, cannot serve here.
    const test::run_result r = test::run(test::kzp35_binary(), {"--bogus"});
    EXPECT_EQ(r.err, "kzp35: unknown option: --bogus\nTry 'kzp35 --help' for more information.\n");
}

// A start that names no drive, in the terminal or headless, is told what to give, and of the
// configuration of an emulator that --dosbox would use: looked at, never read, and the PC is
// not started on it.
TEST(OptionsFirstStart, WithNoDriveTheRunSaysWhatToGive) {
    // The last case is found by its bare name because the program is started with run/ as its
    // current directory. A case without a configuration leaves both present and found null, and
    // then the message ends after the help hint.
    const struct {
        const char *present; // the configuration under the test's folder, or none
        bool xdg_set;        // XDG_CONFIG_HOME is the folder's xdg/, else unset
        const char *found;   // how the line names it: "~" the home, "$P" the test's folder
    } cases[] = {
        {nullptr, false, nullptr},
        {"home/.config/dosbox/dosbox-staging.conf", false, "~/.config/dosbox/dosbox-staging.conf"},
        {"home/.dosbox/dosbox-0.74-3.conf", false, "~/.dosbox/dosbox-0.74-3.conf"},
        {"xdg/dosbox/dosbox-staging.conf", true, "$P/xdg/dosbox/dosbox-staging.conf"},
        {"run/dosbox.conf", false, "dosbox.conf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.present != nullptr ? c.present : "no configuration");
        // A new folder for each case, so the configuration of one is not found in the next.
        test::temp_dir place;
        test::make_dir(place / "run");
        test::make_dir(place / "home");
        test::make_dir(place / "install");
        if (c.present != nullptr)
            test::write_file(place / c.present, "[autoexec]\nmount a " + place / "install\na:\n");
        // Taken once the configuration is written and compared after all six runs of the case, two
        // binaries with three option lists each, to show that none of them changed, added or
        // removed a file.
        const std::map<std::string, std::string> before = test::snapshot(place.path());
        for (const std::string *binary : {&test::kzp_binary(), &test::kzp35_binary()}) {
            const std::string name = binary->substr(binary->rfind('/') + 1);
            std::string expected = name +
                                   ": no drive given: name the PC's drives with --floppy, --fixed "
                                   "or --dosbox (see '" +
                                   name + " --help')";
            if (c.found != nullptr) {
                std::string found = c.found;
                // The temporary path is known only at run time, so
                // "$P/xdg/dosbox/dosbox-staging.conf" becomes that path followed by
                // "/xdg/dosbox/dosbox-staging.conf". A "~" is left alone, as the program prints it
                // that way.
                if (found.rfind("$P", 0) == 0) found = place.path() + found.substr(2);
                expected += "; found " + found + ": " + name + " --dosbox uses it";
            }
            // None of the three lists names a drive, so all have to give the same message.
            for (const std::vector<std::string> &options :
                 {std::vector<std::string>{}, {"--keys", "Enter"}, {"--memory", "500K"}}) {
                // The program is started through env, which sets its current directory and HOME,
                // so the search for a configuration stays inside the test's folder.
                std::vector<std::string> args = {"-C", place / "run", "HOME=" + place / "home"};
                if (c.xdg_set)
                    args.push_back("XDG_CONFIG_HOME=" + place / "xdg");
                else
                    args.insert(args.begin(), {"-u", "XDG_CONFIG_HOME"});
                // Has to follow the settings: env takes the first argument that is not one as the
                // command, and the rest as that command's arguments.
                args.push_back(*binary);
                args.insert(args.end(), options.begin(), options.end());
                const test::run_result r = test::run("/usr/bin/env", args);
                EXPECT_EQ(r.status, 2);
                EXPECT_EQ(r.err, expected + "\n");
                EXPECT_EQ(r.out, "");
                EXPECT_TRUE(r.screens.empty());
            }
        }
        EXPECT_EQ(test::snapshot(place.path()), before);
    }
}

TEST(OptionsHelp, HelpAndVersionEndWithStatus0) {
    for (const std::string *binary : {&test::kzp_binary(), &test::kzp35_binary()}) {
        const std::string name = binary->substr(binary->rfind('/') + 1);
        for (const char *option : {"-h", "--help"}) {
            // Given without any drive, which would otherwise end the run with status 2, so help
            // has to be answered before drives are asked for.
            const test::run_result r = test::run(*binary, {option});
            EXPECT_EQ(r.status, 0) << option;
            EXPECT_EQ(r.out.rfind("usage: " + name + " [options]\n", 0), 0u) << r.out;
            // Looks for the names only, leaving the wording of the help free to change. An option
            // added to the program is not checked until it is added here.
            for (const char *listed :
                 {"--floppy",  "--fixed",      "--cd",       "--protect", "--free",
                  "--cluster", "--memory",     "--fault",    "--keys",    "--keys-file",
                  "--screens", "--attributes", "--pictures", "--font",    "--trace",
                  "--stop-at", "--fault-at",   "--full-at",  "--dump-at", "--no-links"})
                EXPECT_NE(r.out.find(listed), std::string::npos) << listed;
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(r.screens.empty());
        }
        for (const char *option : {"-V", "--version"}) {
            const test::run_result r = test::run(*binary, {option});
            EXPECT_EQ(r.status, 0) << option;
            // This is the whole output, with the same version for both builds, so a new version
            // number has to be entered here as well.
            EXPECT_EQ(r.out, name + " (KZP) 1.0\n");
            EXPECT_EQ(r.err, "");
        }
    }
}

} // namespace
