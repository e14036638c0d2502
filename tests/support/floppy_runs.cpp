/*
 * Runs the program on a virtual floppy PC with scripted keys, names the alert on each screen it
 * waited at, and checks what the disks hold afterwards. install_keys and switch_keys build the
 * scripts, while install_names and switch_names list the alerts in the same order, so a test can
 * compare them with the names run_floppy collects. The disk checks return their findings as text,
 * empty when everything matches. In the insert keys the installation disk is slot 1 and the game
 * disks follow from slot 2.
 */
#include "tests/support/floppy_runs.h"

#include "tests/support/files.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace test {

namespace {

// The tables of these are searched from the top and the first text found on the screen decides the
// name, so the order of entries matters wherever two alerts share a line.
struct known_alert {
    const char *text; // a line only this alert shows
    const char *name;
};

// The disk-error dialog and the copy error alert come first: they are drawn over other boxes.
constexpr known_alert disk_errors[] = {
    {"Disk is write protected", "disk error: Disk is write protected"},
    {"Drive not ready", "disk error: Drive not ready"},
    {"Write error", "disk error: Write error"},
    {"Read error", "disk error: Read error"},
    {"General failure 12", "disk error: General failure 12"},
};

// "Read error" stands in the table above too, so alert_name picks the table by the heading of the
// box before it looks at the texts.
constexpr known_alert copy_errors[] = {
    {"No files to copy.", "copy error: No files to copy."},
    {"Disk Full.", "copy error: Disk Full."},
    {"Access denied.", "copy error: Access denied."},
    {"Path not found.", "copy error: Path not found."},
    {"File too large.", "copy error: File too large."},
    {"Read error.", "copy error: Read error."},
};

// Used when neither error table gave a name. A new entry whose text also shows in another alert
// must be placed with care: a screen with both the "switch rolled back" and the "rolled back" text
// takes the name of the upper entry.
constexpr known_alert alerts[] = {
    {"You are about to install the new Q37 mission scenario files", "start install"},
    {"You are about to switch the mission scenarios on your Q37", "start switch"},
    {"You are about to switch to mission scenario #1", "to set 1"},
    {"You are about to switch to mission scenario #2.", "to set 2"},
    {"Please insert your Q37 Game Disk #1", "disk #1"},
    {"Please insert your Q37 Game Disk #2", "disk #2"},
    {"Please insert your Q37 Game Disk #3", "disk #3"},
    {"Please insert your Q37 Game Disk #4", "disk #4"},
    {"Please insert the Scenario Installation", "install disk"},
    {"on your Q37 game disks.  Use your game disks as you normally", "finished install"},
    {"Q37 game disks.  Use your game disks as you normally would", "finished switch"},
    // Before "undone" and "cancelled", whose first lines they may share.
    {"Your original scenario files are kept in \\SS1 on the", "left"},
    {"Your original scenario files could not all be kept in", "not kept"},
    {"Both scenarios are kept on the installation disk.  Run", "switch left"},
    {"the original files, so nothing was put back on it.", "no room to put back"},
    {"Your game disks and the installation disk have not been", "stopped"},
    {"disks hold the scenario files they held before.  Correct", "switch stopped"},
    // Before "rolled back", whose first line it shares.
    {"hold the scenario files they held before this switch, and", "switch rolled back"},
    {"Every disk is as it was before this run: your game disks", "rolled back"},
    {"so none of them were kept: every disk is as it was", "unwritten, rolled back"},
    {"and your disks could not all be put back as they were", "unwritten, not rolled back"},
    {"Your disks could not all be put back as they were before", "not rolled back"},
    {"The new mission scenario files could not be installed.", "undone"},
    {"scenario installation program again to install them.", "cancelled"},
    {"The mission scenarios could not be switched.  Your game", "switch undone"},
    {"There is not enough room on", "no room"},
    {"now are not all there.  Switching now would lose that", "kept set incomplete"},
    {"Your game does not hold the original mission scenarios,", "game not original"},
};

// The text between a footer mark and the next mark or the box's right edge.
std::string label_after(const dump &d, const std::string &mark) {
    for (const std::string &row : d.rows) {
        // The footer is taken to be the first row with an Enter or Esc mark. Later rows are not
        // looked at, so a mark absent from this one gives an empty label.
        if (row.find("◄─┘") == std::string::npos && row.find("Esc-") == std::string::npos) continue;
        const std::size_t at = row.find(mark);
        if (at == std::string::npos) return "";
        std::size_t end = row.size();
        // The nearest mark or edge after the label ends it, whatever their order in this list. In
        // "Esc-Stop  F1-Help" the label after "Esc-" is cut at "F1-" and trimmed to "Stop".
        for (const char *next : {"Esc-", "F1-", "◄─┘", "│"}) {
            const std::size_t n = row.find(next, at + mark.size());
            if (n != std::string::npos) end = std::min(end, n);
        }
        std::string label = row.substr(at + mark.size(), end - at - mark.size());
        while (!label.empty() && label.back() == ' ') label.pop_back();
        return label;
    }
    return "";
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The length is tested first, since the start position would wrap round for a string shorter than
// the tail.
bool ends_with(const std::string &s, const std::string &tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

// A box with a known heading but no known text falls through to the tables after it.
std::string alert_name(const dump &d) {
    if (d.contains("Disk Error"))
        for (const known_alert &a : disk_errors)
            if (d.contains(a.text)) return a.name;
    if (d.contains("Copy error"))
        for (const known_alert &a : copy_errors)
            if (d.contains(a.text)) return a.name;
    for (const known_alert &a : alerts)
        if (d.contains(a.text)) return a.name;
    // An alert in no table brings its whole screen along, so that a failed comparison shows what
    // came up.
    return "? " + d.text();
}

std::string esc_label(const dump &d) {
    return label_after(d, "Esc-");
}

std::string enter_label(const dump &d) {
    return label_after(d, "◄─┘");
}

// A button that is not in the footer leaves its place empty, as in "name [ / label]".
std::string alert_step(const dump &d) {
    return alert_name(d) + " [" + esc_label(d) + " / " + enter_label(d) + "]";
}

// The trace lies in a temporary folder that goes when this function returns, so its text is copied
// into the result first. Besides collecting the alerts, each run is held to a zero exit status and
// to the file rules at the end, whatever the test itself is about.
floppy_run run_floppy(bool kzp35, const std::vector<std::string> &options,
                      const std::string &keys) {
    temp_dir work;
    const std::string trace = work / "trace.txt";
    std::vector<std::string> all = options;
    all.insert(all.end(), {"--keys", keys, "--trace", trace});
    floppy_run r;
    r.result = run(kzp35 ? kzp35_binary() : kzp_binary(), all);
    r.trace = read_file(trace);
    // names and steps get one entry for each wait, so the same index in both means the same
    // screen.
    for (const dump *d : r.result.waits()) {
        r.names.push_back(alert_name(*d));
        r.steps.push_back(alert_step(*d));
    }
    EXPECT_EQ(r.result.status, 0) << r.result.err
                                  << "\nwaits: " << ::testing::PrintToString(r.names)
                                  << "\nlast screen:\n"
                                  << r.result.last().text();
    // A trace line such as "12 create A:\KZP.EXE" splits into number, operation and path.
    for (const std::string &line : lines_of(r.trace)) {
        std::istringstream in(line);
        std::string number, op, path;
        in >> number >> op >> path;
        // The backslash in the tail makes the whole file name match, not just its ending.
        EXPECT_FALSE(op == "create" && ends_with(path, "\\KZP.EXE")) << line;
        // W0.WLD may be opened and closed but not read, written or replaced, and a kzp35 run may
        // not touch it at all.
        if (ends_with(path, "\\W0.WLD")) {
            EXPECT_TRUE(!kzp35 && (op == "open" || op == "close")) << line;
        }
    }
    return r;
}

floppy_run run_floppy(const floppy_pc &pc, const std::string &keys,
                      const std::vector<std::string> &more) {
    std::vector<std::string> options = pc.options();
    options.insert(options.end(), more.begin(), more.end());
    return run_floppy(pc.kzp35, options, keys);
}

// Gives the names used in the alerts table. The first game disk, i = 0, is "disk #1" with kzp35
// and "disk #2" without.
std::string game_prompt(const floppy_pc &pc, int i) {
    return "disk #" + std::to_string(i + (pc.kzp35 ? 1 : 2));
}

std::string give_install(char drive) {
    return std::string("insert:") + drive + ":1 Enter";
}

// i counts from 0 and slot 1 is the installation disk, so game 0 in drive A gives "insert:A:2
// Enter". The slot is not the number in the prompt, which game_prompt works out.
std::string give_game(int i, char drive) {
    return std::string("insert:") + drive + ":" + std::to_string(i + 2) + " Enter";
}

// One string for a shell command line, with a leading space so that it can be appended; the quotes
// keep the backslash as it is. It is not in the form of the option list run_floppy takes.
const std::string &rollback_asked_options() {
    static const std::string options = " --free A:1=1K --fault '10:write:A:\\S1.SSS'";
    return options;
}

// Each pair holds the keys to send and a text the screen shows after them, so the first Enter
// leads to the prompt for Game Disk #2. The write error in the third pair relies on the fault in
// rollback_asked_options, so the two must be changed together.
const std::vector<std::pair<std::vector<std::string>, std::string>> &rollback_asked_steps() {
    static const std::vector<std::pair<std::vector<std::string>, std::string>> steps = {
        {{"Enter"}, "Game Disk #2"},
        {{"C-n", "Enter"}, "Game Disk #3"},
        {{"C-n", "Enter"}, "Write error"},
        {{"Escape"}, "Leave this disk as it is"},
        {{"Escape"}, "Read its original files"},
        {{"C-n", "Enter"}, "Keep original files in"},
        {{"C-d", "1", "Enter"}, "There is not enough room"},
        {{"Enter"}, "Put every disk back as it was"},
    };
    return steps;
}

// One Enter for each name in install_names. Two game disks in drive A give "Enter insert:A:2 Enter
// insert:A:3 Enter insert:A:1 Enter Enter", where the last Enter answers the finished alert.
std::string install_keys(const floppy_pc &pc, char drive) {
    std::string keys = "Enter";
    for (std::size_t i = 0; i < pc.games.size(); ++i) {
        keys += ' ';
        keys += give_game(static_cast<int>(i), drive);
    }
    keys += ' ';
    keys += give_install(drive);
    return keys + " Enter";
}

std::vector<std::string> install_names(const floppy_pc &pc) {
    std::vector<std::string> names = {"start install"};
    for (std::size_t i = 0; i < pc.games.size(); ++i)
        names.push_back(game_prompt(pc, static_cast<int>(i)));
    names.insert(names.end(), {"install disk", "finished install"});
    return names;
}

// The first game disk goes in twice: once before the installation disk and the question about the
// set, and again as the first of the disks in the loop. The lone Enter after the installation disk
// answers that question.
std::string switch_keys(const floppy_pc &pc, char drive) {
    std::string keys = "Enter ";
    keys += give_game(0, drive);
    keys += ' ';
    keys += give_install(drive);
    keys += " Enter";
    for (std::size_t i = 0; i < pc.games.size(); ++i) {
        keys += ' ';
        keys += give_game(static_cast<int>(i), drive);
    }
    return keys + " Enter";
}

// Must keep the order of switch_keys, with the first game disk named both before the "to set"
// alert and after it.
std::vector<std::string> switch_names(const floppy_pc &pc, int to_set) {
    std::vector<std::string> names = {"start switch", game_prompt(pc, 0), "install disk",
                                      "to set " + std::to_string(to_set)};
    for (std::size_t i = 0; i < pc.games.size(); ++i)
        names.push_back(game_prompt(pc, static_cast<int>(i)));
    names.push_back("finished switch");
    return names;
}

// Groups run from 1 to 3. With kzp35, groups 2 and 3 share the second disk; otherwise each group
// has a disk of its own.
std::string disk_of_group(const floppy_pc &pc, int group) {
    if (group == 1) return pc.games[0];
    return pc.kzp35 ? pc.games[1] : pc.games[static_cast<std::size_t>(group - 1)];
}

// sets[g - 1] is the set that group g should hold, so a test can describe disks left half
// switched. For each disk the expected names are gathered from its groups, and a file too many is
// reported just like a missing one.
std::string check_disks(const floppy_pc &pc, const int (&sets)[3], const std::string &top_tag,
                        updates u) {
    std::string problems;
    // Indexed by group - 1; the first is empty because group 1 has no update file.
    const std::string updates_on[3] = {"", "TRRPCK4.GI", "TRRPCK4.TBL"};
    for (const std::string &disk : pc.games) {
        std::vector<std::string> want;
        std::vector<std::string> may;
        for (int g = 1; g <= 3; ++g) {
            if (disk_of_group(pc, g) != disk) continue;
            const std::vector<std::string> names = group_names(g);
            want.insert(want.end(), names.begin(), names.end());
            problems += check_set(disk, sets[g - 1], names, g == 1 ? top_tag : "");
            if (g == 1) continue;
            const std::string &update = updates_on[g - 1];
            if (u == updates::added) want.push_back(update);
            if (u == updates::any) may.push_back(update);
            // Only the content of a file that is there is checked here. One that is missing though
            // it should have been added shows up in the comparison of names below.
            if (u != updates::none && exists(disk + "/" + update) &&
                read_file(disk + "/" + update) != update_file(update))
                problems += disk + "/" + update + ": not the update file\n";
        }
        // kzp35 is tested first, so games[2] is read only where each group has its own disk.
        if (!pc.kzp35 && disk == pc.games[2]) {
            want.push_back("W0.WLD");
            if (read_file(disk + "/W0.WLD") != "world zero\n") problems += "W0.WLD changed\n";
        }
        std::vector<std::string> held = list_dir(disk);
        // Names that may be there are dropped before the comparison, so neither their presence nor
        // their absence counts as a problem.
        held.erase(std::remove_if(held.begin(), held.end(),
                                  [&](const std::string &n) {
                                      return std::find(may.begin(), may.end(), n) != may.end();
                                  }),
                   held.end());
        std::sort(want.begin(), want.end());
        // Both lists are sorted by now: list_dir sorts its names and the erase keeps their order.
        if (held != want)
            problems += disk + " holds " + ::testing::PrintToString(list_dir(disk)) + "\n";
    }
    return problems;
}

std::string check_disks(const floppy_pc &pc, int set, const std::string &top_tag, updates u) {
    const int sets[3] = {set, set, set};
    return check_disks(pc, sets, top_tag, u);
}

// ss1 says whether the installation disk should hold a full set 1. If not, the SS1 folder must
// still be there, since the root listing names it, but be empty.
std::string check_install_disk(const floppy_pc &pc, bool ss1, const std::string &ss1_tag,
                               const std::string &ss2_tag) {
    std::string problems;
    const std::string program = pc.kzp35 ? "KZP35.EXE" : "KZP.EXE";
    std::vector<std::string> root = {program, "SS1", "SS2", "UPDATE"};
    // The place of the program's name depends on which one it is, and list_dir returns sorted
    // names.
    std::sort(root.begin(), root.end());
    if (list_dir(pc.install) != root)
        problems += pc.install + " holds " + ::testing::PrintToString(list_dir(pc.install)) + "\n";
    if (read_file(pc.install + "/" + program) != "program file\n")
        problems += program + " changed\n";
    for (const std::string &u : update_names())
        if (read_file(pc.install + "/UPDATE/" + u) != update_file(u))
            problems += "UPDATE/" + u + " changed\n";
    std::vector<std::string> all = set_names();
    std::sort(all.begin(), all.end());
    if (list_dir(pc.install + "/SS2") != all) problems += "SS2 holds other files\n";
    problems += check_set(pc.install + "/SS2", 2, set_names(), ss2_tag);
    if (ss1) {
        if (list_dir(pc.install + "/SS1") != all) problems += "SS1 holds other files\n";
        problems += check_set(pc.install + "/SS1", 1, set_names(), ss1_tag);
    } else if (!list_dir(pc.install + "/SS1").empty()) {
        problems += "SS1 holds " + ::testing::PrintToString(list_dir(pc.install + "/SS1")) + "\n";
    }
    return problems;
}

// Builds the state after an installation without running the program: set 1 kept in SS1, set 2 on
// the game disks and both update files added. check_disks with set 2 and updates::added describes
// the same state, so a change here needs one there.
floppy_pc make_installed_floppy_pc(const std::string &root, bool kzp35) {
    floppy_pc pc = make_floppy_pc(root, kzp35);
    write_set(pc.install + "/SS1", 1, set_names());
    for (int g = 1; g <= 3; ++g) write_set(disk_of_group(pc, g), 2, group_names(g));
    write_file(disk_of_group(pc, 2) + "/TRRPCK4.GI", update_file("TRRPCK4.GI"));
    write_file(disk_of_group(pc, 3) + "/TRRPCK4.TBL", update_file("TRRPCK4.TBL"));
    return pc;
}

// Stands in for a game played between two runs: TOP.DAT on the disk of group 1 gets tagged
// content, which check_disks then expects through top_tag.
void play(const floppy_pc &pc, int set, const std::string &tag) {
    write_file(pc.games[0] + "/TOP.DAT", set_file(set, "TOP.DAT", tag));
}

} // namespace test
