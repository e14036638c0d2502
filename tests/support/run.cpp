/*
 * Starts a program with its output sent to files in a temporary folder, and reads those files back
 * once it has ended. run adds the dump options to a command, hands it to run_command and parses
 * the dump file into the result, whose methods pick out single dumps. The remaining functions take
 * trace listings, fault values and help text apart as strings.
 */
#include "tests/support/run.h"

#include "tests/support/files.h"
#include "tests/support/spawn.h"

#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace test {

const dump &run_result::last() const {
    // EXPECT_FALSE records the failure but does not return, so the reference still needs a lasting
    // object to name.
    static const dump none;
    EXPECT_FALSE(screens.empty()) << "the run left no dump";
    return screens.empty() ? none : screens.back();
}

std::vector<const dump *> run_result::waits() const {
    // These pointers lead into screens, so they hold only while this result lives and its screens
    // stay unchanged.
    std::vector<const dump *> w;
    for (const dump &d : screens)
        if (!d.leaving && d.access == 0) w.push_back(&d);
    return w;
}

const dump &run_result::at_access() const {
    static const dump none;
    for (const dump &d : screens)
        if (d.access != 0) return d;
    ADD_FAILURE() << "the run took no dump at a disk access";
    return none;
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
    if (text != "<missing>") result.screens = parse_dumps(text);
    return result;
}

std::string first_access(const std::string &trace, const std::string &access) {
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t space = line.find(' ');
        // The whole rest of the line must match: "read A:\X" does not find "12 read A:\X2".
        if (space != std::string::npos && line.compare(space + 1, std::string::npos, access) == 0)
            return line.substr(0, space);
    }
    return "";
}

std::string fault_access(const std::string &fault) {
    // CODE:OP:PATTERN[:TIMES], where the pattern holds a drive's colon.
    const std::size_t op = fault.find(':') + 1;
    const std::size_t pattern = fault.find(':', op) + 1;
    std::string path = fault.substr(pattern);
    // In "read-fault:read:A:\TOP.DAT:1" the last colon is followed by digits, so ":1" goes.
    // Without it the last colon is the drive's, followed by "\TOP.DAT", and the path stays whole.
    const std::size_t times = path.rfind(':');
    if (times != std::string::npos &&
        (path.compare(times + 1, std::string::npos, "always") == 0 ||
         (times + 1 < path.size() &&
          path.find_first_not_of("0123456789", times + 1) == std::string::npos)))
        path.erase(times);
    return fault.substr(op, pattern - op - 1) + " " + path;
}

std::set<std::string> help_options(const std::string &binary) {
    const run_result help = run_command({binary, "--help"});
    EXPECT_EQ(help.status, 0);
    std::set<std::string> options;
    // An option must follow a space, a comma or the start, so a hyphen inside a word begins none;
    // group 2 leaves that character out.
    const std::regex option(R"((^|[ ,])(--[a-z][a-z-]*|-[a-zA-Z])\b)");
    for (std::sregex_iterator i(help.out.begin(), help.out.end(), option), end; i != end; ++i)
        options.insert((*i)[2]);
    return options;
}

} // namespace test
