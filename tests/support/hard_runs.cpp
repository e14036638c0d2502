/*
 * Builds the command line for an installer run on a hard-disk PC, runs it, and compares the
 * folders it leaves with the expected layout. The start chooses both the drive options and the
 * folder the update files are expected from, so a test passes the same start to hard_options and
 * updates_folder. The checks return text rather than failing, which lets check_layout join the
 * findings of several folders into one message.
 */
#include "tests/support/hard_runs.h"

#include "tests/support/files.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace test {

std::string case_name(const build_and_start &c) {
    return std::string(c.kzp35 ? "Kzp35" : "Kzp") +
           (c.start == start_from::floppy ? "_Floppy" : "_Hard");
}

void PrintTo(const build_and_start &c, std::ostream *os) {
    *os << case_name(c);
}

const std::string &binary_for(bool kzp35) {
    return kzp35 ? kzp35_binary() : kzp_binary();
}

// From the floppy, A: is the installation disk's folder and C: is mounted beside it. From the hard
// disk there is no A: at all, and the run begins in C:\KZP.
std::vector<std::string> hard_options(const hard_pc &pc, start_from start) {
    if (start == start_from::floppy) return {"--floppy", "A:" + pc.install, "--fixed", "C:" + pc.c};
    return {"--fixed", "C:" + pc.c, "--cd", "C:\\KZP"};
}

std::string updates_folder(const hard_pc &pc, start_from start) {
    return start == start_from::floppy ? pc.install + "/UPDATE" : pc.source;
}

// The binary follows c.kzp35, not pc.kzp35, so the PC has to be made for the same build as c.
run_result run_on(const hard_pc &pc, const build_and_start &c, const std::string &keys,
                  const std::vector<std::string> &more) {
    std::vector<std::string> options = hard_options(pc, c.start);
    options.insert(options.end(), more.begin(), more.end());
    options.insert(options.end(), {"--keys", keys});
    return run(binary_for(c.kzp35), options);
}

run_result run_on_dumping_at(const hard_pc &pc, const hard_pc &probe, const build_and_start &c,
                             const std::string &keys, const std::vector<std::string> &more,
                             const std::string &access) {
    // Two runs are needed because --dump-at takes an access number, known only from a trace. The
    // probe is changed by its run, so pc must be a second PC made alike, and both get the same
    // keys and options to keep the numbering equal.
    temp_dir work;
    std::vector<std::string> traced = more;
    traced.insert(traced.end(), {"--trace", work / "trace.txt"});
    run_on(probe, c, keys, traced);
    const std::string number = first_access(read_file(work / "trace.txt"), access);
    EXPECT_FALSE(number.empty()) << "the run makes no access " << access;
    std::vector<std::string> dumping = more;
    // Without a number the test has already failed, and the second run goes on without a dump.
    if (!number.empty()) dumping.insert(dumping.end(), {"--dump-at", number});
    return run_on(pc, c, keys, dumping);
}

// The names are a copy, sorted here to match the order of list_dir, so callers may give them in
// any order. A name given twice counts as a difference.
std::string check_names(const std::string &dir, std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    const std::vector<std::string> held = list_dir(dir);
    if (held == names) return "";
    std::string text = dir + " holds:";
    for (const std::string &n : held) text += " " + n;
    return text + "\n";
}

std::string check_layout(const hard_pc &pc, const hard_layout &want,
                         const std::string &updates_from) {
    std::vector<std::string> game_names = set_names();
    game_names.insert(game_names.end(), update_names().begin(), update_names().end());
    game_names.insert(game_names.end(), {"PS.EXE", "SS1", "SS2"});
    // Each folder is checked twice: check_names catches an extra or missing name, check_set
    // compares the contents of the set. Problems add up, so one failure shows them all.
    std::string problems = check_names(pc.game, game_names);
    problems += check_set(pc.game, want.game_set, set_names(), want.game_top);
    for (const std::string &u : update_names())
        if (read_file(pc.game + "/" + u) != read_file(updates_from + "/" + u))
            problems += pc.game + "/" + u + ": not the update file of " + updates_from + "\n";
    // The installer has no business with PS.EXE, so it must still hold this exact text after a
    // run.
    if (read_file(pc.game + "/PS.EXE") != "game program\n") problems += "PS.EXE changed\n";
    problems += check_names(pc.game + "/SS1", set_names());
    problems += check_set(pc.game + "/SS1", 1, set_names(), want.ss1_top);
    problems += check_names(pc.game + "/SS2", set_names());
    problems += check_set(pc.game + "/SS2", 2, set_names(), want.ss2_top);
    return problems;
}

// Changes TOP.DAT in the game directory alone. The copies in SS1 and SS2 keep their tags, which is
// how a later check_layout can tell which score file was moved where.
void play(const hard_pc &pc, int set, const std::string &tag) {
    write_file(pc.game + "/TOP.DAT", set_file(set, "TOP.DAT", tag));
}

} // namespace test
