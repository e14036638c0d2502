// The headless runner as the real program meets it: a dump at every wait for a key and one on
// leaving, disk actions that take effect at a wait without using up a key, and exit status 3
// when the events run out.
#include "tests/support/files.h"
#include "tests/support/run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class Headless : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string script = std::string(KZP_SOURCE_DIR) + "/tools/make_demo_pc.sh";
        ASSERT_EQ(std::system((script + " " + pc + " >/dev/null").c_str()), 0);
    }
    test::temp_dir dir;
    std::string pc = dir / "pc";
    std::string install = pc + "/install";
    std::string hard = pc + "/hard";
};

TEST_F(Headless, ADiskActionTakesEffectAtTheWaitAndUsesUpNoKey) {
    const test::run_result r = test::run(
        test::kzp_binary(), {"--floppy", "A:-," + install, "--keys", "insert:A:2,Enter Esc"});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 3u);
    for (std::size_t i = 0; i < r.screens.size(); ++i)
        EXPECT_EQ(r.screens[i].number, static_cast<int>(i) + 1);
    ASSERT_EQ(r.waits().size(), 2u);
    EXPECT_TRUE(r.screens[0].contains("Drive not ready"));
    // Enter answered Retry with the disk already in.
    EXPECT_TRUE(r.screens[1].contains("You are about to install"));
    EXPECT_TRUE(r.screens[2].leaving);
    ASSERT_EQ(r.screens[2].rows.size(), 25u);
    EXPECT_EQ(r.screens[2].attrs.size(), 25u);
}

// The leaving dump shows what the run ended with (here the installer's empty blue screen after
// a cancel), not the grey screen that the final mode set leaves.
TEST_F(Headless, TheLeavingDumpShowsTheScreenBeforeTheFinalModeSet) {
    const test::run_result r =
        test::run(test::kzp_binary(), {"--floppy", "A:" + install, "--keys", "Esc"});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), 2u);
    const test::dump &leaving = r.screens[1];
    EXPECT_TRUE(leaving.leaving);
    std::string blue;
    for (int col = 0; col < 80; ++col) blue += "10";
    ASSERT_EQ(leaving.attrs.size(), 25u);
    for (const std::string &row : leaving.attrs) EXPECT_EQ(row, blue);
    for (const std::string &row : leaving.rows) EXPECT_EQ(row, std::string(80, ' '));
}

// The dumps read a line at a time, as the proof tools read them from a pipe while the program
// waits, are those of the whole file, and each is whole once its rows have come, before any
// attribute rows that follow it.
TEST_F(Headless, DumpsReadALineAtATimeAreTheDumpsOfTheWholeFile) {
    for (const bool attributes : {false, true}) {
        SCOPED_TRACE(attributes ? "with attributes" : "without attributes");
        const std::string screens = dir / (attributes ? "with.txt" : "without.txt");
        std::vector<std::string> command = {
            test::kzp_binary(),     "--floppy",  "A:-," + install, "--keys",
            "insert:A:2,Enter Esc", "--screens", screens};
        if (attributes) command.push_back("--attributes");
        ASSERT_EQ(test::run_command(command).status, 0);
        const std::string text = test::read_file(screens);
        const std::vector<test::dump> whole = test::parse_dumps(text);
        ASSERT_EQ(whole.size(), 3u);
        test::dump_reader reader;
        std::vector<test::dump> taken;
        std::size_t at = 0;
        for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            if (!test::read_dump_line(reader, text.substr(at, end - at))) continue;
            taken.push_back(reader.dumps.back());
            EXPECT_EQ(taken.back().rows.size(), 25u);
            EXPECT_TRUE(taken.back().attrs.empty());
        }
        ASSERT_EQ(taken.size(), whole.size());
        ASSERT_EQ(reader.dumps.size(), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(taken[i].number, whole[i].number);
            EXPECT_EQ(taken[i].leaving, whole[i].leaving);
            EXPECT_EQ(taken[i].rows, whole[i].rows);
            EXPECT_EQ(reader.dumps[i].attrs, whole[i].attrs);
            EXPECT_EQ(whole[i].attrs.size(), attributes ? 25u : 0u);
        }
        EXPECT_TRUE(whole[2].leaving);
    }
}

TEST_F(Headless, RunningOutOfEventsAtAWaitEndsWithStatus3) {
    const test::run_result r =
        test::run(test::kzp_binary(), {"--floppy", "A:-," + install, "--keys", "insert:A:2 Enter"});
    EXPECT_EQ(r.status, 3) << r.err;
    ASSERT_EQ(r.screens.size(), 2u);
    EXPECT_FALSE(r.last().leaving);
    EXPECT_TRUE(r.last().contains("You are about to install"));
    const test::run_result none =
        test::run(test::kzp_binary(), {"--floppy", "A:" + install, "--keys", ""});
    EXPECT_EQ(none.status, 3);
    ASSERT_EQ(none.screens.size(), 1u);
    EXPECT_TRUE(none.last().contains("You are about to install"));
}

TEST_F(Headless, AnEjectedDiskIsMissedAtTheNextAccess) {
    // Confirm the install with the disk out: finding the program file meets an empty drive;
    // putting the disk back and answering Retry goes on.
    const test::run_result r =
        test::run(test::kzp_binary(), {"--floppy", "A:" + install, "--fixed", "C:" + hard, "--keys",
                                       "eject:A Enter insert:A:1 Enter Enter"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<const test::dump *> waits = r.waits();
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_FALSE(waits[0]->contains("Drive not ready"));
    EXPECT_TRUE(waits[1]->contains("Drive not ready"));
    EXPECT_FALSE(waits[2]->contains("Drive not ready"));
    EXPECT_EQ(test::read_file(hard + "/BELKORA/Q37/S0.SSS"), "Set 2: S0.SSS\n");
}

TEST_F(Headless, KeysComeFromAFileWithComments) {
    test::write_file(dir / "keys.txt",
                     "# the disk is not in yet\ninsert:A:2   # now it is\nEnter\n\nEsc\n");
    const test::run_result r = test::run(
        test::kzp_binary(), {"--floppy", "A:-," + install, "--keys-file", dir / "keys.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.waits().size(), 2u);
}

// A keys pipe is read a line at a time as the program waits; an event in a line that the
// machine cannot carry out ends the run at that wait with status 2 and a line naming the
// event, as a bad --keys refuses the run, and the program does not go on to leave (no leaving
// dump).
TEST_F(Headless, AnUnusableEventFromAKeysPipeEndsTheRunWithStatus2) {
    struct bad_event_case {
        std::string events;
        std::string message;
        std::size_t waits; // the waits the run reached
        std::string last;  // what the last of them shows
    };
    const std::vector<bad_event_case> cases = {
        {"insert:A:2 Enter\nBogus\n", "--keys: unknown event: Bogus\n", 2,
         "You are about to install"},
        {"insert:A:2 Enter\ninsert:A:9\n", "--keys: no such disk: insert:A:9\n", 2,
         "You are about to install"},
        {"insert:A:2\nEnter eject:C\n", "--keys: no such disk: eject:C\n", 1, "Drive not ready"},
    };
    for (const bad_event_case &c : cases) {
        SCOPED_TRACE(c.events);
        const std::string pipe = dir / "keys.pipe";
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        // The events go in once the program has opened the pipe; a program that ends without
        // opening it (a start that failed) leaves the writer nothing to wait for.
        std::atomic<bool> ended = false;
        std::thread writer([&] {
            int fd = -1;
            while (!ended && (fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (fd < 0) return;
            fcntl(fd, F_SETFL, 0);
            const std::string &events = c.events;
            EXPECT_EQ(write(fd, events.data(), events.size()), static_cast<ssize_t>(events.size()));
            close(fd);
        });
        const test::run_result r =
            test::run(test::kzp_binary(), {"--floppy", "A:-," + install, "--keys-file", pipe});
        ended = true;
        writer.join();
        std::remove(pipe.c_str());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.waits().size(), c.waits);
        ASSERT_EQ(r.screens.size(), c.waits);
        EXPECT_TRUE(r.last().contains(c.last));
    }
}

// --dump-at shows the screen in the middle of the work, such as a pass's progress box, at the
// access the trace numbers; the run goes on as without it.
TEST_F(Headless, ADumpAtADiskAccessShowsTheProgressBox) {
    const std::vector<std::string> options = {
        "--floppy",
        "A:" + install + "," + pc + "/game2," + pc + "/game3," + pc + "/game4",
        "--trace",
        dir / "trace.txt",
        "--keys",
        "Enter insert:A:2 Enter insert:A:3 Enter insert:A:4 Enter insert:A:1 Enter Enter"};
    const test::run_result plain = test::run(test::kzp_binary(), options);
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string trace = test::read_file(dir / "trace.txt");
    // "186 write A:\S1.SSS": one of the first writes of set 2 onto a game disk.
    const std::size_t end = trace.find(" write A:\\S1.SSS\n");
    ASSERT_NE(end, std::string::npos);
    const std::size_t start = trace.rfind('\n', end) + 1;
    const std::string access = trace.substr(start, end - start);

    SetUp(); // the demo PC afresh
    std::vector<std::string> dumping = options;
    dumping.insert(dumping.end(), {"--dump-at", access});
    const test::run_result r = test::run(test::kzp_binary(), dumping);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.screens.size(), plain.screens.size() + 1);
    const auto at = std::find_if(r.screens.begin(), r.screens.end(),
                                 [](const test::dump &d) { return d.contains("Writing S1.SSS"); });
    ASSERT_NE(at, r.screens.end());
    EXPECT_TRUE(at->contains("Copying Scenario 2 to disk"));
    EXPECT_FALSE(at->leaving);
    EXPECT_EQ(at->access, std::stoi(access)); // "=== screen K: at disk access N ==="
    // The dumps around it are the same as without it, numbered on from it.
    const std::size_t i = static_cast<std::size_t>(at - r.screens.begin());
    for (std::size_t k = 0; k < plain.screens.size(); ++k) {
        const test::dump &d = r.screens[k < i ? k : k + 1];
        EXPECT_EQ(d.rows, plain.screens[k].rows);
        EXPECT_EQ(d.number, static_cast<int>(k < i ? k : k + 1) + 1);
    }
    EXPECT_EQ(test::read_file(pc + "/game3/S0.SSS"), "Set 2: S0.SSS\n");
}

} // namespace
