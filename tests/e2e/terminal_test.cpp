// kzp run interactively in a real terminal: a tmux pane of a tmux server of the test's own,
// with a shell in it, driven by tmux send-keys and read back with capture-pane.
#include "tests/support/files.h"
#include "tests/support/floppy_runs.h"
#include "tests/support/images.h"
#include "tests/support/run.h"
#include "tests/support/spawn.h"
#include "tests/support/tree.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Runs tmux with the arguments; its standard output goes to out_file. Returns the exit status.
int run_tmux(const std::vector<std::string> &args, const std::string &out_file) {
    std::vector<std::string> all = {"tmux"};
    all.insert(all.end(), args.begin(), args.end());
    return test::run_to_end(all, {"/dev/null", out_file, "/dev/null", {}});
}

bool tmux_installed() {
    test::temp_dir dir;
    return run_tmux({"-V"}, dir / "version.txt") == 0;
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string repeat(const std::string &s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The shell's prompt (capture-pane drops the space after it).
const std::string prompt = "kzp-test$";

// A tmux server of its own (so that a user's tmux is never touched) with one pane running a
// shell; the session and the server are killed when the test ends.
class tmux_pane {
  public:
    tmux_pane(int columns, int rows) {
        static int count = 0;
        session_ = "kzp-" + std::to_string(getpid()) + "-" + std::to_string(++count);
        started_ =
            tmux({"new-session", "-d", "-s", session_, "-x", std::to_string(columns), "-y",
                  std::to_string(rows), "env", "PS1=" + prompt + " ", "LC_ALL=C.UTF-8", "sh"}) == 0;
    }
    ~tmux_pane() {
        tmux({"kill-session", "-t", session_});
        tmux({"kill-server"});
    }
    tmux_pane(const tmux_pane &) = delete;
    tmux_pane &operator=(const tmux_pane &) = delete;

    bool started() const { return started_; }

    // The pane as it shows now: its text, or with -e its colours too.
    std::string capture(bool styled = false) const {
        std::vector<std::string> args = {"capture-pane", "-p", "-t", session_};
        // Styled, every cell: its trailing blanks too.
        if (styled) args.insert(args.end(), {"-e", "-N"});
        tmux(args);
        return test::read_file(out_file());
    }

    void keys(const std::vector<std::string> &keys) const {
        std::vector<std::string> args = {"send-keys", "-t", session_};
        args.insert(args.end(), keys.begin(), keys.end());
        tmux(args);
    }

    // Types a line into the shell, taken literally.
    void type_line(const std::string &line) const {
        tmux({"send-keys", "-t", session_, "-l", line});
        keys({"Enter"});
    }

    // Closes the terminal, as its window is closed: what runs in it gets SIGHUP.
    void close() const { tmux({"kill-session", "-t", session_}); }

    void resize(int columns, int rows) const {
        tmux({"resize-window", "-t", session_, "-x", std::to_string(columns), "-y",
              std::to_string(rows)});
    }

    // Polls the pane until its text holds what, and fails the test, naming what it waited for
    // and showing the pane, when it never comes within a generous while. Returns the last
    // capture either way.
    std::string wait_for(const std::string &what,
                         std::chrono::seconds limit = std::chrono::seconds(90)) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::string screen = capture();
        while (screen.find(what) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline) {
                ADD_FAILURE() << "the pane never showed \"" << what << "\"; it shows:\n" << screen;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            screen = capture();
        }
        return screen;
    }

  private:
    int tmux(std::vector<std::string> args) const {
        // The server's socket lies in the test's folder, and goes with it.
        args.insert(args.begin(), {"-u", "-S", work_ / "tmux.socket", "-f", "/dev/null"});
        return run_tmux(args, out_file());
    }
    std::string out_file() const { return work_ / "tmux-out.txt"; }

    test::temp_dir work_;
    std::string session_;
    bool started_ = false;
};

// A demo PC in a temporary folder, and a script that runs a floppy install of it in the
// terminal and then reports the exit status and whether the terminal's modes came back.
std::string status_row(const std::string &screen);

// The screen and the status line under it are drawn one after the other: waits until the pane
// shows what and a status line that two captures in a row agree on.
std::string wait_drawn(const tmux_pane &pane, const std::string &what) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    std::string screen = pane.wait_for(what);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::string again = pane.wait_for(what);
        if ((!status_row(again).empty() && again == screen) ||
            std::chrono::steady_clock::now() >= deadline)
            return again;
        screen = again;
    }
}

class TerminalRun : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed: the terminal is not tested";
        const std::string maker = std::string(KZP_SOURCE_DIR) + "/tools/make_demo_pc.sh";
        ASSERT_EQ(std::system((maker + " " + pc() + " >/dev/null").c_str()), 0);
        write_script("");
    }

    // The script runs the install on the demo PC's disks, each name with the suffix, with the
    // options more.
    void write_script(const std::string &suffix, const std::string &more = "") const {
        std::string disks = "A:";
        for (const char *disk : {"install", "game2", "game3", "game4"})
            disks += std::string(disks.size() > 2 ? "," : "") + pc() + "/" + disk + suffix;
        const std::string run =
            "'" + test::kzp_binary() + "' --floppy '" + disks + "'" + more + "\n";
        test::write_file(script(),
                         // The script itself must outlive a Ctrl-C to report on it.
                         "trap : INT\n"
                         "before=$(stty -g)\n" +
                             run +
                             "status=$?\n"
                             "tty=changed\n"
                             "if [ \"$(stty -g)\" = \"$before\" ]; then tty=restored; fi\n"
                             "echo \"kzp ended: status $status, terminal $tty\"\n");
    }

    std::string pc() const { return dir_ / "pc"; }
    std::string script() const { return dir_ / "install.sh"; }

    // The demo PC's floppies as disk images, as make demo-images makes them.
    void use_images() const {
        const std::string maker = std::string(KZP_SOURCE_DIR) + "/tools/make_demo_images.sh";
        ASSERT_EQ(std::system((maker + " " + pc() + " >/dev/null").c_str()), 0);
        write_script(".img");
    }

    // Starts the install in the pane and waits for its first alert.
    std::string start(const tmux_pane &pane) const {
        pane.wait_for(prompt);
        pane.type_line("sh " + script());
        return wait_drawn(pane, "You are about to install");
    }

    // Waits for the run to end with the status, and for the shell's prompt after it.
    static void expect_ended(const tmux_pane &pane, int status) {
        const std::string report =
            "kzp ended: status " + std::to_string(status) + ", terminal restored";
        // The shell prints its prompt a moment after the report: wait for both.
        const std::vector<std::string> rows = lines_of(pane.wait_for(report + "\n" + prompt));
        std::size_t at = 0;
        while (at < rows.size() && rows[at].find(report) == std::string::npos) ++at;
        ASSERT_LT(at, rows.size()) << "the run did not report: " << report;
        ASSERT_LT(at + 1, rows.size());
        EXPECT_EQ(rows[at + 1].rfind(prompt, 0), 0u) << "no prompt after the run";
    }

    test::temp_dir dir_;
};

// A cell of the pane with the colours it is drawn in: ANSI colour numbers, -1 the default.
struct styled_cell {
    std::string glyph;
    int fg = -1;
    int bg = -1;
};

constexpr int curses_black = 0, curses_green = 2, curses_blue = 4, curses_grey = 7;

// The pane's cells from capture-pane -e, whose colour sequences hold for the text after them,
// across line ends too.
std::vector<std::vector<styled_cell>> styled_rows(const std::string &text) {
    std::vector<std::vector<styled_cell>> rows(1);
    int fg = -1;
    int bg = -1;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\n') {
            rows.emplace_back();
            ++i;
        } else if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
            const std::size_t end = text.find_first_of(
                "@ABCDEFGHIJKLMNOPQRSTUVWXYZ`abcdefghijklmnopqrstuvwxyz{|}~", i + 2);
            if (end == std::string::npos) break;
            if (text[end] == 'm') {
                std::vector<int> params;
                std::istringstream in(text.substr(i + 2, end - i - 2));
                for (std::string p; std::getline(in, p, ';');)
                    params.push_back(p.empty() ? 0 : std::stoi(p));
                if (params.empty()) params.push_back(0);
                for (std::size_t k = 0; k < params.size(); ++k) {
                    const int n = params[k];
                    if (n == 0) fg = bg = -1;
                    if (n >= 30 && n <= 37) fg = n - 30;
                    if (n >= 40 && n <= 47) bg = n - 40;
                    if (n >= 90 && n <= 97) fg = n - 90 + 8;
                    if (n >= 100 && n <= 107) bg = n - 100 + 8;
                    if (n == 39) fg = -1;
                    if (n == 49) bg = -1;
                    if ((n == 38 || n == 48) && k + 2 < params.size() && params[k + 1] == 5) {
                        (n == 38 ? fg : bg) = params[k + 2];
                        k += 2;
                    }
                }
            }
            i = end + 1;
        } else {
            std::size_t len = 1;
            while (i + len < text.size() &&
                   (static_cast<unsigned char>(text[i + len]) & 0xC0) == 0x80)
                ++len;
            rows.back().push_back({text.substr(i, len), fg, bg});
            i += len;
        }
    }
    return rows;
}

const std::string status_keys = " | Ctrl-N next disk | Ctrl-D 1-4 pick, 0 eject | ? = F1";

// The row of the pane that the status line takes, under the 25 rows of the screen.
std::string status_row(const std::string &screen) {
    const std::vector<std::string> rows = lines_of(screen);
    return rows.size() > 25 ? rows[25] : std::string();
}

TEST_F(TerminalRun, FirstAlertShowsItsBoxAndEscEndsTheRun) {
    tmux_pane pane(100, 30);
    ASSERT_TRUE(pane.started());
    const std::vector<std::string> rows = lines_of(start(pane));
    ASSERT_GE(rows.size(), 26u);
    // The box spans columns 8 to 72 of rows 5 to 18, its shadow column 73 and row 19.
    EXPECT_EQ(rows[5], std::string(8, ' ') + "┌" + repeat("─", 63) + "┐");
    EXPECT_EQ(rows[7], std::string(8, ' ') +
                           "│  You are about to install the new Q37 mission scenario files  │█");
    EXPECT_EQ(rows[17].rfind(std::string(8, ' ') + "│ Esc-Cancel the install!", 0), 0u) << rows[17];
    EXPECT_EQ(rows[18], std::string(8, ' ') + "└" + repeat("─", 63) + "┘█");
    EXPECT_EQ(rows[19], std::string(9, ' ') + repeat("▀", 65));
    EXPECT_EQ(rows[25], "A: disk 1 of 4, install" + status_keys);
    pane.keys({"Escape"});
    expect_ended(pane, 0);
    EXPECT_EQ(test::read_file(pc() + "/game3/S0.SSS"), "Set 1: S0.SSS\n");
}

TEST_F(TerminalRun, AlertIsGreenOnBlue) {
    tmux_pane pane(100, 30);
    ASSERT_TRUE(pane.started());
    start(pane);
    const std::vector<std::vector<styled_cell>> rows = styled_rows(pane.capture(true));
    ASSERT_GE(rows.size(), 26u);
    ASSERT_GE(rows[7].size(), 12u);
    ASSERT_GE(rows[25].size(), 1u);
    // Attribute 0x12, green on blue: the frame and the text of the alert.
    EXPECT_EQ(rows[7][8].glyph, "│");
    EXPECT_EQ(rows[7][8].fg, curses_green);
    EXPECT_EQ(rows[7][8].bg, curses_blue);
    EXPECT_EQ(rows[7][11].glyph, "Y");
    EXPECT_EQ(rows[7][11].fg, curses_green);
    EXPECT_EQ(rows[7][11].bg, curses_blue);
    // Attribute 0x10: the empty screen around it is blue.
    EXPECT_EQ(rows[7][0].bg, curses_blue);
    // The status line is black on grey.
    EXPECT_EQ(rows[25][0].glyph, "A");
    EXPECT_EQ(rows[25][0].fg, curses_black);
    EXPECT_EQ(rows[25][0].bg, curses_grey);
    pane.keys({"Escape"});
    expect_ended(pane, 0);
}

TEST_F(TerminalRun, DiskKeysChangeTheStatusLine) {
    tmux_pane pane(100, 30);
    ASSERT_TRUE(pane.started());
    start(pane);
    pane.keys({"Enter"});
    std::string screen = pane.wait_for("Please insert your Q37 Game Disk #2");
    EXPECT_EQ(status_row(screen), "A: disk 1 of 4, install" + status_keys);
    pane.keys({"C-n"});
    EXPECT_EQ(status_row(wait_drawn(pane, "A: disk 2 of 4")),
              "A: disk 2 of 4, game2" + status_keys);
    pane.keys({"C-d"});
    EXPECT_EQ(status_row(wait_drawn(pane, "Disk for A:")),
              "A: disk 2 of 4, game2 | Disk for A: 1-4, or 0 to eject; any other key cancels");
    pane.keys({"0"});
    EXPECT_EQ(status_row(wait_drawn(pane, "A: empty")), "A: empty" + status_keys);
    pane.keys({"C-d", "4"});
    EXPECT_EQ(status_row(wait_drawn(pane, "A: disk 4 of 4")),
              "A: disk 4 of 4, game4" + status_keys);
    // The next disk after the last is the first again.
    pane.keys({"C-n"});
    EXPECT_EQ(status_row(wait_drawn(pane, "A: disk 1 of 4")),
              "A: disk 1 of 4, install" + status_keys);
    // Ctrl-C ends the run as an interrupt does.
    pane.keys({"C-c"});
    expect_ended(pane, 130);
}

// The whole floppy install in the pane, each disk put in with the disk keys, the status line
// naming each disk (its folder or image with suffix).
void whole_install(const tmux_pane &pane, const std::string &suffix) {
    pane.keys({"Enter"});
    struct step {
        std::string prompt;                 // what the program asks for
        std::vector<std::string> disk_keys; // the keys that put that disk in
        std::string status;                 // the status line's drive part then
    };
    const std::vector<step> steps = {
        {"Please insert your Q37 Game Disk #2", {"C-n"}, "A: disk 2 of 4, game2" + suffix},
        {"Please insert your Q37 Game Disk #3", {"C-n"}, "A: disk 3 of 4, game3" + suffix},
        {"Please insert your Q37 Game Disk #4", {"C-n"}, "A: disk 4 of 4, game4" + suffix},
        {"Please insert the Scenario Installation",
         {"C-d", "1"},
         "A: disk 1 of 4, install" + suffix},
    };
    for (const step &s : steps) {
        ASSERT_NE(pane.wait_for(s.prompt).find(s.prompt), std::string::npos) << s.prompt;
        pane.keys(s.disk_keys);
        EXPECT_EQ(status_row(wait_drawn(pane, s.status)), s.status + status_keys);
        pane.keys({"Enter"});
    }
    ASSERT_NE(pane.wait_for("We are finished installing").find("We are finished installing"),
              std::string::npos);
    pane.keys({"Enter"});
}

TEST_F(TerminalRun, WholeFloppyInstallWithDiskChanges) {
    tmux_pane pane(100, 30);
    ASSERT_TRUE(pane.started());
    start(pane);
    whole_install(pane, "");
    expect_ended(pane, 0);
    EXPECT_EQ(test::read_file(pc() + "/game3/S0.SSS"), "Set 2: S0.SSS\n");
    EXPECT_EQ(test::read_file(pc() + "/install/SS1/S0.SSS"), "Set 1: S0.SSS\n");
}

TEST_F(TerminalRun, WholeFloppyInstallOnDiskImages) {
    use_images();
    tmux_pane pane(100, 30);
    ASSERT_TRUE(pane.started());
    start(pane);
    whole_install(pane, ".img");
    expect_ended(pane, 0);
    EXPECT_EQ(test::image_snapshot(pc() + "/game3.img").at("S0.SSS"), "Set 2: S0.SSS\n");
    EXPECT_EQ(test::image_snapshot(pc() + "/install.img").at("SS1/S0.SSS"), "Set 1: S0.SSS\n");
    EXPECT_EQ(test::image_check(pc() + "/game3.img"), "");
}

// A disk error raised from inside a disk access is answered in the terminal as on a PC: the
// drive is found empty, the disk-change key puts the disk in, and Retry lets the access go
// through, so the install goes on to the next disk.
TEST_F(TerminalRun, DriveNotReadyIsAnsweredByChangingTheDisk) {
    tmux_pane pane(100, 30);
    ASSERT_TRUE(pane.started());
    start(pane);
    pane.keys({"Enter"});
    ASSERT_NE(pane.wait_for("Please insert your Q37 Game Disk #2").find("Game Disk #2"),
              std::string::npos);
    pane.keys({"C-d", "0"});
    EXPECT_EQ(status_row(wait_drawn(pane, "A: empty")), "A: empty" + status_keys);
    pane.keys({"Enter"});
    const std::string dialog = pane.wait_for("Drive not ready");
    ASSERT_NE(dialog.find("Drive not ready"), std::string::npos) << dialog;
    EXPECT_NE(dialog.find("Retry"), std::string::npos) << dialog;
    pane.keys({"C-d", "2"});
    EXPECT_EQ(status_row(wait_drawn(pane, "A: disk 2 of 4")),
              "A: disk 2 of 4, game2" + status_keys);
    pane.keys({"Enter"});
    ASSERT_NE(pane.wait_for("Please insert your Q37 Game Disk #3").find("Game Disk #3"),
              std::string::npos);
    pane.keys({"C-c"});
    expect_ended(pane, 130);
}

// Ctrl-C, or the terminal closed, at the prompt for Game Disk #3, once the install has written
// onto Game Disk #2: the run is rolled back on its way out and every disk is as before.
TEST_F(TerminalRun, AnInterruptOrAClosedTerminalMidwayPutsEveryDiskBack) {
    const std::map<std::string, std::string> before = test::snapshot(pc());
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "terminal closed" : "Ctrl-C");
        tmux_pane pane(100, 30);
        ASSERT_TRUE(pane.started());
        start(pane);
        pane.keys({"Enter"});
        ASSERT_NE(pane.wait_for("Game Disk #2").find("Game Disk #2"), std::string::npos);
        pane.keys({"C-n"});
        pane.wait_for("A: disk 2 of 4");
        pane.keys({"Enter"});
        ASSERT_NE(pane.wait_for("Game Disk #3").find("Game Disk #3"), std::string::npos);
        ASSERT_NE(test::snapshot(pc()), before);
        if (!closed) {
            pane.keys({"C-c"});
            expect_ended(pane, 130);
        } else {
            pane.close();
            // Nothing is left to report the end: wait for the disks to come back.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
            while (test::snapshot(pc()) != before && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(test::tree_changes(before, test::snapshot(pc())), "");
    }
}

// The PC asked by the install's undo to roll the run back: its line on stderr does not land on
// the screen, which is drawn whole again with the last alert, the status line saying what was
// rolled back until the next key; the line is there once the run has given the terminal back.
TEST_F(TerminalRun, ARollbackTheInstallAsksForKeepsTheScreenWhole) {
    const std::map<std::string, std::string> before = test::snapshot(pc());
    write_script("", test::rollback_asked_options());
    tmux_pane pane(80, 26);
    ASSERT_TRUE(pane.started());
    start(pane);
    for (const auto &[keys, shown] : test::rollback_asked_steps()) {
        pane.keys(keys);
        wait_drawn(pane, shown);
    }
    pane.keys({"Escape"});
    const std::vector<std::string> rows = lines_of(wait_drawn(pane, "Return to DOS"));
    ASSERT_EQ(rows.size(), 26u);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const std::string &row) {
                                return row.find("│  Every disk is as it was before this run") !=
                                       std::string::npos;
                            }),
              1);
    EXPECT_EQ(rows[25].rfind("Rolled back 4 files on game2, game3 | A: disk 1 of 4", 0), 0u)
        << rows[25];
    for (const std::string &row : rows) EXPECT_EQ(row.find("kzp:"), std::string::npos) << row;
    EXPECT_EQ(test::tree_changes(before, test::snapshot(pc())), "");
    pane.keys({"Enter"});
    expect_ended(pane, 0);
    EXPECT_NE(pane.capture().find("kzp: rolled back a run that did not finish: 4 files on game2, "
                                  "game3"),
              std::string::npos)
        << pane.capture();
}

// A run cut by a power cut is rolled back by the next start, which says so at the head of the
// status line until the first key; in a narrow terminal the disk keys give way to it until then.
TEST_F(TerminalRun, TheStatusLineTellsOfARollbackAtTheStart) {
    const std::map<std::string, std::string> before = test::snapshot(pc());
    const std::string disks =
        "A:" + pc() + "/install," + pc() + "/game2," + pc() + "/game3," + pc() + "/game4";
    const struct {
        int columns;
        std::string first_row;
    } cases[] = {
        {120, "Rolled back 2 files on game2 | A: disk 1 of 4, install" + status_keys},
        {80, "Rolled back 2 files on game2 | A: disk 1 of 4, install"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " columns");
        const test::run_result cut = test::run(
            test::kzp_binary(), {"--floppy", disks, "--keys",
                                 "Enter insert:A:2 Enter insert:A:3 Enter", "--stop-at", "150"});
        ASSERT_EQ(cut.status, 128 + 9);
        ASSERT_NE(test::snapshot(pc()), before);
        tmux_pane pane(c.columns, 30);
        ASSERT_TRUE(pane.started());
        const std::vector<std::string> rows = lines_of(start(pane));
        ASSERT_GE(rows.size(), 26u);
        EXPECT_EQ(rows[25], c.first_row);
        EXPECT_EQ(test::tree_changes(before, test::snapshot(pc())), "");
        pane.keys({"C-n"});
        EXPECT_EQ(status_row(wait_drawn(pane, "A: disk 2 of 4")),
                  "A: disk 2 of 4, game2" + status_keys);
        pane.keys({"Escape"});
        expect_ended(pane, 0);
    }
}

// A terminal too small for even 24 of the screen's rows says so, and how to quit, and waits for
// a larger one, or for Ctrl-C.
TEST_F(TerminalRun, TooSmallTerminalWaitsForALargerOne) {
    const struct {
        int columns;
        int rows;
        bool quit; // Ctrl-C at the notice, else a resize to 100x30
    } cases[] = {{70, 20, false}, {80, 23, true}};
    for (const auto &c : cases) {
        const std::string size = std::to_string(c.columns) + "x" + std::to_string(c.rows);
        SCOPED_TRACE(size);
        tmux_pane pane(c.columns, c.rows);
        ASSERT_TRUE(pane.started());
        pane.wait_for(prompt);
        pane.type_line("sh " + script());
        const std::string notice = "KZP needs a terminal of at least 80x24; this one is " + size +
                                   ".\nMake it larger, or press Ctrl-C to quit.";
        const std::string screen = pane.wait_for(notice);
        EXPECT_EQ(screen.rfind(notice + "\n", 0), 0u) << screen;
        if (c.quit) {
            pane.keys({"C-c"});
            expect_ended(pane, 130);
            continue;
        }
        pane.resize(100, 30);
        const std::vector<std::string> rows =
            lines_of(wait_drawn(pane, "You are about to install"));
        ASSERT_GE(rows.size(), 26u);
        EXPECT_EQ(rows[7],
                  std::string(8, ' ') +
                      "│  You are about to install the new Q37 mission scenario files  │█");
        EXPECT_EQ(rows[25], "A: disk 1 of 4, install" + status_keys);
        pane.keys({"Escape"});
        expect_ended(pane, 0);
    }
}

// A cell as a PC colour shows it on the terminal: dark and bright alike, since a terminal of
// 8 colours draws the bright ones in bold.
bool same_cell(const styled_cell &a, const styled_cell &b) {
    const auto dark = [](int colour) { return colour >= 8 && colour < 16 ? colour - 8 : colour; };
    return a.glyph == b.glyph && dark(a.fg) == dark(b.fg) && dark(a.bg) == dark(b.bg);
}

// The curses colour each PC colour is drawn in.
constexpr int curses_of_pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The glyphs of a UTF-8 row, one string each.
std::vector<std::string> glyphs_of(const std::string &row) {
    std::vector<std::string> glyphs;
    for (std::size_t i = 0; i < row.size();) {
        std::size_t len = 1;
        while (i + len < row.size() && (static_cast<unsigned char>(row[i + len]) & 0xC0) == 0x80)
            ++len;
        glyphs.push_back(row.substr(i, len));
        i += len;
    }
    return glyphs;
}

// Row r of a headless dump as the terminal shows it.
std::vector<styled_cell> dump_row(const test::dump &d, int r) {
    const std::vector<std::string> glyphs = glyphs_of(d.rows[static_cast<std::size_t>(r)]);
    std::vector<styled_cell> cells;
    for (std::size_t col = 0; col < glyphs.size(); ++col) {
        const int attr =
            std::stoi(d.attrs[static_cast<std::size_t>(r)].substr(col * 2, 2), nullptr, 16);
        cells.push_back({glyphs[col], curses_of_pc[attr & 7], curses_of_pc[(attr >> 4) & 7]});
    }
    return cells;
}

// The status line, 80 columns of black on grey.
std::vector<styled_cell> status_cells(const std::string &text) {
    std::vector<styled_cell> cells;
    for (std::size_t col = 0; col < 80; ++col)
        cells.push_back({col < text.size() ? text.substr(col, 1) : " ", curses_black, curses_grey});
    return cells;
}

// Waits until the pane's rows are the cells expected, row by row, while the screen settles;
// fails naming the first cell that differs when they never are.
void wait_for_cells(const tmux_pane &pane, const std::vector<std::vector<styled_cell>> &expected,
                    const std::string &what) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    std::string difference;
    for (;;) {
        const std::vector<std::vector<styled_cell>> rows = styled_rows(pane.capture(true));
        difference.clear();
        for (std::size_t r = 0; r < expected.size() && difference.empty(); ++r) {
            if (r >= rows.size() || rows[r].size() != expected[r].size()) {
                difference = "row " + std::to_string(r) + " has " +
                             std::to_string(r < rows.size() ? rows[r].size() : 0) + " cells";
                continue;
            }
            for (std::size_t c = 0; c < expected[r].size() && difference.empty(); ++c) {
                const styled_cell &got = rows[r][c];
                const styled_cell &want = expected[r][c];
                if (!same_cell(got, want))
                    difference = "row " + std::to_string(r) + " column " + std::to_string(c) +
                                 ": \"" + got.glyph + "\" " + std::to_string(got.fg) + " on " +
                                 std::to_string(got.bg) + ", not \"" + want.glyph + "\" " +
                                 std::to_string(want.fg) + " on " + std::to_string(want.bg);
            }
        }
        if (difference.empty()) return;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << what << ": the pane never showed the screen expected; " << difference
                  << "; it shows:\n"
                  << pane.capture();
}

// The whole floppy install in a terminal of each common size, the screen read back cell by
// cell at every wait against the dump that a headless run of the same keys makes there. At 26
// rows the status line has the row under the screen; at 25 it is drawn over the PC's last row,
// which holds only background on every screen of the install; at 24 the view leaves that row
// out, and the status line shows over the view's last row while a pick is under way and for a
// while after it, and is gone once the screen settles. Each disk is put in with a pick, whose
// line stays until its digit, so that no step waits on the while.
TEST_F(TerminalRun, AWholeInstallAtEachSizeShowsTheScreenOfAHeadlessRun) {
    const std::string maker = std::string(KZP_SOURCE_DIR) + "/tools/make_demo_pc.sh";
    const std::string headless_pc = dir_ / "headless";
    ASSERT_EQ(std::system((maker + " " + headless_pc + " >/dev/null").c_str()), 0);
    std::string disks = "A:";
    for (const char *disk : {"install", "game2", "game3", "game4"})
        disks += std::string(disks.size() > 2 ? "," : "") + headless_pc + "/" + disk;
    const test::run_result headless =
        test::run(test::kzp_binary(), {"--floppy", disks, "--keys",
                                       "Enter insert:A:2 Enter insert:A:3 Enter insert:A:4 Enter "
                                       "insert:A:1 Enter Enter"});
    ASSERT_EQ(headless.status, 0) << headless.err;
    const std::vector<const test::dump *> waits = headless.waits();
    ASSERT_EQ(waits.size(), 6u);
    for (const test::dump *d : waits) {
        ASSERT_EQ(d->attrs.size(), 25u);
        // The rule at 24 and 25 rows rests on it.
        EXPECT_EQ(glyphs_of(d->rows[24]), std::vector<std::string>(80, " "));
    }
    struct step {
        std::string pick; // the digit of the disk put in at this wait, or none
        std::string disk; // the status line's drive part once it is in
    };
    const std::vector<step> steps = {
        {"", "A: disk 1 of 4, install"},  {"2", "A: disk 2 of 4, game2"},
        {"3", "A: disk 3 of 4, game3"},   {"4", "A: disk 4 of 4, game4"},
        {"1", "A: disk 1 of 4, install"}, {"", "A: disk 1 of 4, install"},
    };
    const struct {
        int rows;
        int status_row;    // where the status line is while a pick is under way
        bool status_stays; // and whether it stays there once the screen settles
    } sizes[] = {{24, 23, false}, {25, 24, true}, {26, 25, true}};
    for (const auto &size : sizes) {
        SCOPED_TRACE("80x" + std::to_string(size.rows));
        std::filesystem::remove_all(pc());
        ASSERT_EQ(std::system((maker + " " + pc() + " >/dev/null").c_str()), 0);
        tmux_pane pane(80, size.rows);
        ASSERT_TRUE(pane.started());
        pane.wait_for(prompt);
        pane.type_line("sh " + script());
        std::string disk = steps.front().disk;
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const std::string what = "wait " + std::to_string(k + 1);
            // The screen as the headless run had it, and the status line where it stays.
            std::vector<std::vector<styled_cell>> expected;
            for (int r = 0; r < std::min(size.rows, 25); ++r)
                expected.push_back(dump_row(*waits[k], r));
            expected.resize(
                std::max(expected.size(), static_cast<std::size_t>(size.status_row + 1)));
            if (size.status_stays)
                expected[static_cast<std::size_t>(size.status_row)] =
                    status_cells(disk + status_keys);
            if (!steps[k].pick.empty()) {
                wait_for_cells(pane, expected, what);
                pane.keys({"C-d"});
                std::vector<std::vector<styled_cell>> picking = expected;
                picking[static_cast<std::size_t>(size.status_row)] =
                    status_cells(disk + " | Disk for A: 1-4, or 0 to eject; any other key cancels");
                wait_for_cells(pane, picking, what + ", picking");
                pane.keys({steps[k].pick});
                disk = steps[k].disk;
                if (size.status_stays)
                    expected[static_cast<std::size_t>(size.status_row)] =
                        status_cells(disk + status_keys);
            }
            wait_for_cells(pane, expected, what + ", settled");
            pane.keys({"Enter"});
        }
        expect_ended(pane, 0);
        EXPECT_EQ(test::read_file(pc() + "/game3/S0.SSS"), "Set 2: S0.SSS\n");
        EXPECT_EQ(test::read_file(pc() + "/install/SS1/S0.SSS"), "Set 1: S0.SSS\n");
    }
}

// A terminal that cannot show the PC's screen is refused before anything is drawn, with one
// line that names what it lacks.
TEST_F(TerminalRun, ATerminalWithoutWhatTheScreenNeedsIsRefused) {
    const struct {
        const char *type;
        const char *lacks;
    } cases[] = {
        {"dumb", "cursor addressing, clearing and 8 colours"},
        {"vt100", "8 colours"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        if (test::run_command({"infocmp", c.type}).status != 0) {
            ADD_FAILURE() << "the terminal database has no " << c.type;
            continue;
        }
        tmux_pane pane(200, 30);
        ASSERT_TRUE(pane.started());
        pane.wait_for(prompt);
        const std::string command = std::string("TERM=") + c.type + " sh " + script();
        pane.type_line(command);
        expect_ended(pane, 2);
        const std::vector<std::string> rows = lines_of(pane.capture());
        ASSERT_GE(rows.size(), 4u);
        EXPECT_EQ(rows[0], prompt + " " + command);
        EXPECT_EQ(rows[1], std::string("kzp: no terminal: a terminal of type \"") + c.type +
                               "\" lacks " + c.lacks +
                               ", which the PC's screen needs; use --keys for a headless run");
        EXPECT_EQ(rows[2], "kzp ended: status 2, terminal restored");
    }
}

TEST(TerminalPane, AWaitForWhatNeverComesFailsNamingIt) {
    if (!tmux_installed()) GTEST_SKIP() << "tmux is not installed: the terminal is not tested";
    tmux_pane pane(80, 26);
    ASSERT_TRUE(pane.started());
    pane.wait_for(prompt);
    EXPECT_NONFATAL_FAILURE(pane.wait_for("no such text", std::chrono::seconds(1)),
                            "the pane never showed \"no such text\"");
}

TEST(TerminalStart, WithoutATerminalTheRunIsRefused) {
    test::temp_dir dir;
    const test::run_result r = test::run(test::kzp_binary(), {"--floppy", "A:" + dir.path()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "kzp: no terminal: use --keys for a headless run\n");
}

} // namespace
