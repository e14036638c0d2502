/*
 * Runs a program to its end with its output in files of a temporary folder, then returns what
 * those files held. run adds the screen options on top of run_command and has parse_dumps turn the
 * dump file into rows and attributes. Dumps keep the order of the file, which last and waits rely
 * on.
 */
#include "tests/support/run.h"

#include "tests/support/files.h"
#include "tests/support/spawn.h"

#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace test {

std::string dump::text() const {
    std::string t;
    for (const std::string &r : rows) t += r + "\n";
    return t;
}

bool dump::contains(const std::string &s) const {
    return text().find(s) != std::string::npos;
}

const dump &run_result::last() const {
    // A reference must be returned even without a dump, so an empty static one stands in after the
    // failure is recorded.
    static const dump none;
    EXPECT_FALSE(screens.empty()) << "the run left no dump";
    return screens.empty() ? none : screens.back();
}

std::vector<const dump *> run_result::waits() const {
    // The pointers lead into screens, so they hold only while this run_result lives and its
    // screens are not changed.
    std::vector<const dump *> w;
    for (const dump &d : screens)
        if (!d.leaving) w.push_back(&d);
    return w;
}

const std::string &kzp_binary() {
    static const std::string path = KZP_BINARY;
    return path;
}

const std::string &kzp35_binary() {
    static const std::string path = KZP35_BINARY;
    return path;
}

run_result run_command(const std::vector<std::string> &command) {
    temp_dir work;
    const std::string out = work / "out.txt";
    const std::string err = work / "err.txt";
    run_result result;
    int error = 0;
    // Calls spawn itself rather than run_to_end to get the errno for the message; status then
    // stays -1.
    const pid_t pid = spawn(command, {"/dev/null", out, err, {}}, &error);
    if (pid < 0) {
        ADD_FAILURE() << "cannot start " << command[0] << ": errno " << error;
        return result;
    }
    result.status = wait_exit(pid);
    result.out = read_file(out);
    result.err = read_file(err);
    return result;
}

run_result run(const std::string &binary, const std::vector<std::string> &options) {
    temp_dir work;
    const std::string screens = work / "screens.txt";
    std::vector<std::string> args = {binary};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"--screens", screens, "--attributes"});
    run_result result = run_command(args);
    const std::string text = read_file(screens);
    // Without a dump file screens stays empty, and last() then fails the test.
    if (text != "<missing>") result.screens = parse_dumps(text);
    return result;
}

std::vector<dump> parse_dumps(const std::string &text) {
    std::vector<dump> dumps;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("=== screen ", 0) != 0) continue;
        dump d;
        // The prefix is 11 characters long, and stoi stops at the colon: "=== screen 12: leaving
        // ===" gives 12.
        d.number = std::stoi(line.substr(11));
        d.leaving = line.find(": leaving ===") != std::string::npos;
        for (int i = 0; i < 25 && std::getline(in, line); ++i) d.rows.push_back(line);
        // Attribute rows follow when the next line is hex rather than a header.
        const auto mark = in.tellg();
        if (std::getline(in, line) && line.size() == 160 &&
            line.find_first_not_of("0123456789ABCDEF") == std::string::npos) {
            d.attrs.push_back(line);
            for (int i = 1; i < 25 && std::getline(in, line); ++i) d.attrs.push_back(line);
        } else {
            // The line just read may be the next dump's header, so the stream goes back to before
            // it. clear comes first because seekg does nothing on a stream that failed at the end
            // of the text.
            in.clear();
            in.seekg(mark);
        }
        dumps.push_back(d);
    }
    return dumps;
}

std::set<std::string> help_options(const std::string &binary) {
    const run_result help = run_command({binary, "--help"});
    EXPECT_EQ(help.status, 0);
    std::set<std::string> options;
    // Group 2 is the option; group 1 demands a separator before it, so a hyphen inside a word does
    // not count. " -h, --help" gives "-h" and "--help".
    const std::regex option(R"((^|[ ,])(--[a-z][a-z-]*|-[a-zA-Z])\b)");
    for (std::sregex_iterator i(help.out.begin(), help.out.end(), option), end; i != end; ++i)
        options.insert((*i)[2]);
    return options;
}

} // namespace test
