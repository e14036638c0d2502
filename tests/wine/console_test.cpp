// kzp.exe run interactively through the Windows console back end under wine, in a tmux pane
// of a tmux server of the test's own: a whole floppy install played with the status line's
// disk keys, its disks locked against a second run meanwhile, and a Ctrl-C at a prompt once a
// disk was written, which rolls the run back.
// make test-windows runs these; without the Windows build and wine they are skipped.
#include "tests/support/files.h"
#include "tests/support/floppy_runs.h"
#include "tests/support/game.h"
#include "tests/support/spawn.h"
#include "tests/support/tree.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

std::string env_or_empty(const char *name) {
    const char *v = std::getenv(name);
    return v == nullptr ? "" : v;
}

// One tmux server in the test's folder, with one pane of 80x26 (the PC's screen and the
// status line) that runs the command and then writes its exit status into a file: wine does
// not give the console back at the end, so the pane's last rows are no place for it.
class console_pane {
  public:
    explicit console_pane(const std::string &command) {
        // The shell outlives a Ctrl-C to report on it.
        started_ =
            tmux({"new-session", "-d", "-x", "80", "-y", "26", "sh", "-c",
                  "trap : INT; " + command + "; echo $? > '" + status_file() + "'; sleep 600"}) ==
            0;
    }
    // Waits for the command to end: its exit status, or -1 when it never ends.
    int wait_status() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string text = test::read_file(status_file());
            if (!text.empty() && text.back() == '\n') return std::atoi(text.c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }
    ~console_pane() { tmux({"kill-server"}); }
    console_pane(const console_pane &) = delete;
    console_pane &operator=(const console_pane &) = delete;

    bool started() const { return started_; }
    void keys(const std::vector<std::string> &keys) const {
        std::vector<std::string> args = {"send-keys"};
        args.insert(args.end(), keys.begin(), keys.end());
        tmux(args);
    }
    // Polls the pane until it shows what; fails the test, showing the pane, when it never does.
    void wait_for(const std::string &what) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            tmux({"capture-pane", "-p"});
            const std::string screen = test::read_file(work_ / "pane.txt");
            if (screen.find(what) != std::string::npos) return;
            if (std::chrono::steady_clock::now() >= deadline) {
                ADD_FAILURE() << "the pane never showed \"" << what << "\"; it shows:\n" << screen;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

  private:
    std::string status_file() const { return work_ / "status.txt"; }
    int tmux(std::vector<std::string> args) const {
        args.insert(args.begin(), {"tmux", "-u", "-S", work_ / "tmux.socket", "-f", "/dev/null"});
        return test::run_to_end(args, {"/dev/null", work_ / "pane.txt", "/dev/null", {}});
    }

    test::temp_dir work_;
    bool started_ = false;
};

class WineConsole : public testing::Test {
  protected:
    void SetUp() override {
        if (env_or_empty("KZP_WINE").empty() || env_or_empty("KZP_WINDOWS_DIR").empty())
            GTEST_SKIP() << "make test-windows names the Windows build and wine";
        if (test::run_to_end({"tmux", "-V"}, {}) != 0) GTEST_SKIP() << "tmux is not installed";
    }
    // kzp.exe on the PC's floppy drive, under wine, as the pane's command, with the options
    // more.
    std::string command(const std::string &more = "") const {
        std::string disks = "A:" + pc.install;
        for (const std::string &g : pc.games) disks += "," + g;
        return "'" + env_or_empty("KZP_WINE") + "' '" + env_or_empty("KZP_WINDOWS_DIR") +
               "/kzp.exe' --floppy '" + disks + "'" + more;
    }
    // Puts disk n of the drive in with the status line's keys, and answers the prompt.
    static void give_disk(const console_pane &pane, int n) {
        pane.keys({"C-d", std::to_string(n), "Enter"});
    }

    test::temp_dir dir;
    test::floppy_pc pc = test::make_floppy_pc(dir / "pc", false);
};

TEST_F(WineConsole, AFloppyInstallIsPlayedWithTheDiskKeys) {
    console_pane pane(command());
    ASSERT_TRUE(pane.started());
    pane.wait_for("You are about to install");
    pane.wait_for("A: disk 1 of 4, install | Ctrl-N next disk");
    // While it runs, its disks are locked: a second run on them is refused.
    std::vector<std::string> second = {env_or_empty("KZP_WINE"),
                                       env_or_empty("KZP_WINDOWS_DIR") + "/kzp.exe",
                                       "--fixed",
                                       "C:" + pc.games[0],
                                       "--keys",
                                       "Esc"};
    test::temp_dir out;
    EXPECT_EQ(test::run_to_end(second, {"/dev/null", "/dev/null", out / "err.txt", {}}), 2);
    EXPECT_NE(test::read_file(out / "err.txt").find("is in use by another run"), std::string::npos)
        << test::read_file(out / "err.txt");
    pane.keys({"Enter"});
    for (int game = 0; game < 3; ++game) {
        pane.wait_for("Game Disk #" + std::to_string(game + 2));
        give_disk(pane, game + 2);
    }
    pane.wait_for("Please insert the Scenario Installation");
    give_disk(pane, 1);
    pane.wait_for("We are finished installing");
    pane.keys({"Enter"});
    EXPECT_EQ(pane.wait_status(), 0);
    EXPECT_EQ(test::check_disks(pc, 2, "", test::updates::added), "");
    EXPECT_EQ(test::check_install_disk(pc, true), "");
}

TEST_F(WineConsole, CtrlCAtAPromptRollsTheRunBack) {
    const auto before = test::snapshot(dir.path());
    console_pane pane(command());
    ASSERT_TRUE(pane.started());
    pane.wait_for("You are about to install");
    pane.keys({"Enter"});
    pane.wait_for("Game Disk #2");
    give_disk(pane, 2);
    // Game Disk #2 has been written when the prompt for #3 shows.
    pane.wait_for("Game Disk #3");
    pane.keys({"C-c"});
    EXPECT_EQ(pane.wait_status(), 130);
    EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
}

// The PC asked by the install's undo to roll the run back gives the console back while the
// rollback writes its line and takes it again after: the run goes on to its last alert, and
// every disk is as it was.
TEST_F(WineConsole, ARollbackTheInstallAsksForTakesTheConsoleAgain) {
    const auto before = test::snapshot(dir.path());
    console_pane pane(command(test::rollback_asked_options()));
    ASSERT_TRUE(pane.started());
    pane.wait_for("You are about to install");
    for (const auto &[keys, shown] : test::rollback_asked_steps()) {
        pane.keys(keys);
        pane.wait_for(shown);
    }
    pane.keys({"Escape"});
    pane.wait_for("Every disk is as it was before this run");
    pane.keys({"Enter"});
    EXPECT_EQ(pane.wait_status(), 0);
    EXPECT_EQ(test::tree_changes(before, test::snapshot(dir.path())), "");
}

} // namespace
