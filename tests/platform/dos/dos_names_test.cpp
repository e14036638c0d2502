// DOS names on host directories: how a path given to a DOS service finds a host file, which
// host files DOS can see at all, and which names new files get.
#include "platform/dos/dos_names.h"
#include "platform/seam/host.h"
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/test_pc.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <span>

namespace {

struct path_case {
    const char *path;
    const char *seen; // the file's bytes, or "error N"
};

void expect_seen(const std::vector<path_case> &cases) {
    for (const path_case &c : cases) EXPECT_EQ(test::dos_read_all(c.path), c.seen) << c.path;
}

// A small disk with every kind of name a host directory can hold.
class DosNames : public ::testing::Test {
  protected:
    void SetUp() override {
        test::write_file(disk + "/readme.txt", "readme");
        test::write_file(disk + "/games/Install/KZP.EXE", "program");
        test::write_file(disk + "/Twin.Txt", "Twin.Txt");
        test::write_file(disk + "/twin.txt", "twin.txt");
        test::write_file(disk + "/DUO.TXT", "DUO.TXT");
        test::write_file(disk + "/duo.txt", "duo.txt");
        test::write_file(disk + "/dUo.txt", "dUo.txt");
        test::write_file(disk + "/o$~!-{}'.@#_", "odd");
        // Host names DOS has no way to spell: none of these may be reached.
        test::write_file(disk + "/longfilename.txt", "long");
        test::write_file(disk + "/report.text", "text");
        test::write_file(disk + "/a b.txt", "space");
        test::write_file(disk + "/two.dots.txt", "dots");
        test::write_file(disk + "/plus+.txt", "plus");
        test::write_file(disk + "/data.", "dot");
        test::write_file(disk + "/.profile", "hidden");
        test::write_file(disk + "/longdirectory/x.txt", "in a long dir");
    }

    test::temp_dir dir;
    std::string disk = dir / "c";
};

TEST_F(DosNames, PathsResolveCaseInsensitivelyWithinTheirDrive) {
    test::start_pc({"--fixed", "C:" + disk});
    expect_seen({
        {"C:\\README.TXT", "readme"},
        {"c:\\readme.txt", "readme"},
        {"C:/ReadMe.Txt", "readme"},
        {"C:\\GAMES\\INSTALL\\KZP.EXE", "program"},
        {"C:\\games\\.\\install\\..\\INSTALL\\kzp.exe", "program"},
        {"README.TXT", "readme"},
        {"C:README.TXT", "readme"},
        {"C:\\O$~!-{}'.@#_", "odd"},
        // '..' at the root stays at the root, however many there are.
        {"C:\\..\\README.TXT", "readme"},
        {"C:\\..\\..\\..\\README.TXT", "readme"},
        {"C:\\GAMES\\..\\..\\README.TXT", "readme"},
        {"..\\README.TXT", "readme"},
        {"C:\\NOPE.TXT", "error 2"},
        {"C:\\NODIR\\README.TXT", "error 3"},
        {"C:\\README.TXT\\X.TXT", "error 3"},
        {"C:\\GAMES", "error 5"},
        {"C:\\GAMES\\INSTALL", "error 5"},
        {"D:\\README.TXT", "error 3"},
    });
}

TEST_F(DosNames, RelativePathsStartAtTheCurrentDirectory) {
    test::start_pc({"--fixed", "C:" + disk, "--cd", "C:\\GAMES"});
    expect_seen({
        {"INSTALL\\KZP.EXE", "program"},
        {".\\install\\kzp.exe", "program"},
        {"C:INSTALL\\KZP.EXE", "program"},
        {"..\\README.TXT", "readme"},
        {"..\\..\\README.TXT", "readme"},
        {"\\README.TXT", "readme"},
        {"README.TXT", "error 2"},
    });
}

// A directory whose listing takes the host several calls is read to its end: a name given in
// lower case is found wherever the host lists it.
TEST(DosNamesListing, ALongListingIsReadToItsEnd) {
    test::temp_dir dir;
    const std::string disk = dir / "c";
    test::make_dir(disk);
    for (int i = 0; i < 2000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "/F%04d.DAT", i);
        std::FILE *f = std::fopen((disk + name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    for (int i = 0; i < 20; ++i)
        test::write_file(disk + "/low" + std::to_string(i) + ".txt", std::to_string(i));
    test::start_pc({"--fixed", "C:" + disk});
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(test::dos_read_all("C:\\LOW" + std::to_string(i) + ".TXT"), std::to_string(i));
}

TEST_F(DosNames, HostNamesThatAreNoDosNamesAreNotSeen) {
    test::start_pc({"--fixed", "C:" + disk});
    expect_seen({
        // Neither the whole host name nor its 8.3 truncation reaches these files.
        {"C:\\LONGFILENAME.TXT", "error 2"},
        {"C:\\LONGFILE.TXT", "error 2"},
        {"C:\\REPORT.TEXT", "error 2"},
        {"C:\\REPORT.TEX", "error 2"},
        {"C:\\A B.TXT", "error 2"},
        {"C:\\TWO.DOTS.TXT", "error 2"},
        {"C:\\TWO.DOT", "error 2"},
        {"C:\\PLUS+.TXT", "error 2"},
        {"C:\\DATA", "error 2"},
        {"C:\\DATA.", "error 2"},
        {"C:\\.PROFILE", "error 2"},
        {"C:\\PROFILE", "error 2"},
        {"C:\\LONGDIRECTORY\\X.TXT", "error 3"},
        {"C:\\LONGDIRE\\X.TXT", "error 3"},
    });
    // Nor can DOS make a name that is none.
    EXPECT_NE(test::create_error("C:\\TOOLONGNAME.TXT", 0), 0);
    EXPECT_NE(test::mkdir_error("C:\\A.B.C"), 0);
    EXPECT_FALSE(test::exists(disk + "/TOOLONGNAME.TXT"));
    EXPECT_FALSE(test::exists(disk + "/A.B.C"));
}

TEST_F(DosNames, OfNamesDifferingOnlyInCaseTheFirstInByteOrderWins) {
    test::start_pc({"--fixed", "C:" + disk});
    expect_seen({
        {"C:\\TWIN.TXT", "Twin.Txt"}, // "Twin.Txt" sorts before "twin.txt"
        {"C:\\twin.txt", "Twin.Txt"},
        {"C:\\DUO.TXT", "DUO.TXT"}, // the upper-case name always sorts first
        {"c:\\duo.txt", "DUO.TXT"},
    });
    // Replacing and deleting go to the same host file as reading.
    ASSERT_EQ(test::dos_write_new("C:\\twin.txt", "new"), 0);
    EXPECT_EQ(test::read_file(disk + "/Twin.Txt"), "new");
    EXPECT_EQ(test::read_file(disk + "/twin.txt"), "twin.txt");
    ASSERT_EQ(test::delete_error("C:\\DUO.TXT"), 0);
    EXPECT_FALSE(test::exists(disk + "/DUO.TXT"));
    // With the winner gone, the next in byte order is seen.
    EXPECT_EQ(test::dos_read_all("C:\\DUO.TXT"), "dUo.txt");
}

TEST_F(DosNames, NewFilesGetUpperCaseNamesAndReplacedOnesKeepTheirs) {
    test::start_pc({"--fixed", "C:" + disk});
    ASSERT_EQ(test::dos_write_new("C:\\new.txt", "new"), 0);
    ASSERT_EQ(test::dos_write_new("C:\\games\\install\\setup.dat", "setup"), 0);
    ASSERT_EQ(test::dos_write_new("C:\\README.TXT", "replaced"), 0);
    ASSERT_EQ(test::mkdir_error("C:\\games\\ss1"), 0);
    EXPECT_EQ(test::read_file(disk + "/NEW.TXT"), "new");
    EXPECT_EQ(test::read_file(disk + "/games/Install/SETUP.DAT"), "setup");
    EXPECT_EQ(test::read_file(disk + "/readme.txt"), "replaced");
    // Looked for among the folder's names: one that finds names without regard to case, as a
    // Windows folder does, finds README.TXT too.
    const std::vector<std::string> names = test::list_dir(disk);
    EXPECT_EQ(std::count(names.begin(), names.end(), "README.TXT"), 0);
    EXPECT_TRUE(test::exists(disk + "/games/SS1"));
    EXPECT_EQ(test::dos_read_all("c:\\New.Txt"), "new");
}

// A symbolic link counts only where it leads to something inside the disk's own root.
class DosNamesLinks : public ::testing::Test {
  protected:
    void SetUp() override {
        test::write_file(disk + "/REAL.TXT", "real");
        test::write_file(disk + "/GAMES/KZP.EXE", "program");
        test::write_file(outside + "/SECRET.TXT", "secret");
        link("REAL.TXT", disk + "/INLINK.TXT");
        link(disk + "/REAL.TXT", disk + "/ABSLINK.TXT");
        link("GAMES", disk + "/INDIR");
        link(outside + "/../c/REAL.TXT", disk + "/BACKIN.TXT");
        link("../outside/SECRET.TXT", disk + "/OUTLINK.TXT");
        link(outside + "/SECRET.TXT", disk + "/outlow.txt");
        link("../outside", disk + "/OUTDIR");
        link("..", disk + "/UP");
        link("NOWHERE.TXT", disk + "/DANGLE.TXT");
        link("LOOP.TXT", disk + "/LOOP.TXT");
    }
    static void link(const std::string &target, const std::string &at) {
        std::error_code ec;
        std::filesystem::create_symlink(target, at, ec);
        ASSERT_FALSE(ec) << at << ": " << ec.message();
    }

    test::temp_dir dir;
    std::string disk = dir / "c";
    std::string outside = dir / "outside";
};

TEST_F(DosNamesLinks, LinksInsideTheDiskAreSeenAndLinksOutOfItAreNot) {
    test::start_pc({"--fixed", "C:" + disk});
    const std::vector<path_case> cases = {
        {"C:\\INLINK.TXT", "real"},
        {"C:\\ABSLINK.TXT", "real"},
        {"C:\\INDIR\\KZP.EXE", "program"},
        {"C:\\BACKIN.TXT", "real"},
        {"C:\\OUTLINK.TXT", "error 2"},
        {"C:\\OUTLOW.TXT", "error 2"},
        {"C:\\OUTDIR\\SECRET.TXT", "error 3"},
        {"C:\\UP\\OUTSIDE\\SECRET.TXT", "error 3"},
        {"C:\\DANGLE.TXT", "error 2"},
        {"C:\\LOOP.TXT", "error 2"},
    };
    expect_seen(cases);
}

TEST_F(DosNamesLinks, WritesNeverReachThroughALinkOutOfTheDisk) {
    test::start_pc({"--fixed", "C:" + disk});
    EXPECT_EQ(test::delete_error("C:\\OUTLINK.TXT"), 2);
    EXPECT_EQ(test::create_error("C:\\OUTDIR\\NEW.TXT", 0), 3);
    // A file created under the link's own name replaces the link, not what it points to.
    ASSERT_EQ(test::dos_write_new("C:\\OUTLINK.TXT", "mine"), 0);
    ASSERT_EQ(test::dos_write_new("C:\\OUTLOW.TXT", "mine too"), 0);
    EXPECT_EQ(test::read_file(outside + "/SECRET.TXT"), "secret");
    EXPECT_EQ(test::dos_read_all("C:\\OUTLINK.TXT"), "mine");
    EXPECT_EQ(test::dos_read_all("C:\\OUTLOW.TXT"), "mine too");
    EXPECT_EQ(test::list_dir(outside), std::vector<std::string>{"SECRET.TXT"});
}

TEST_F(DosNamesLinks, ADiskRootGivenThroughALinkIsItsTarget) {
    const std::string root_link = dir / "disk-link";
    link(disk, root_link);
    test::start_pc({"--fixed", "C:" + root_link});
    EXPECT_EQ(test::dos_read_all("C:\\INLINK.TXT"), "real");
    EXPECT_EQ(test::dos_read_all("C:\\OUTLINK.TXT"), "error 2");
}

// What the PC learnt of a disk holds only until the next wait for a key: a user who changes a
// disk by hand meanwhile (and presses Retry) is seen at once. Each case looks the names up
// first, so that the PC has learnt them before the hand changes the disk.
struct hand_change_case {
    const char *what;
    void (*change)(const std::string &disk);
    std::vector<path_case> after; // what the PC sees after the next wait
};

void rename_file(const std::string &from, const std::string &to) {
    ASSERT_EQ(std::rename(from.c_str(), to.c_str()), 0) << from;
}

const hand_change_case hand_changes[] = {
    {"a file made",
     [](const std::string &d) { test::write_file(d + "/NEW.TXT", "made"); },
     {{"C:\\NEW.TXT", "made"}}},
    {"a file made in lower case",
     [](const std::string &d) { test::write_file(d + "/new.txt", "made"); },
     {{"C:\\NEW.TXT", "made"}}},
    {"a file deleted",
     [](const std::string &d) { ASSERT_EQ(unlink((d + "/OLD.TXT").c_str()), 0); },
     {{"C:\\OLD.TXT", "error 2"}}},
    {"a file renamed",
     [](const std::string &d) { rename_file(d + "/OLD.TXT", d + "/MOVED.TXT"); },
     {{"C:\\OLD.TXT", "error 2"}, {"C:\\MOVED.TXT", "old"}}},
    {"a file renamed to another case",
     [](const std::string &d) { rename_file(d + "/low.txt", d + "/LOW.TXT"); },
     {{"C:\\LOW.TXT", "low"}}},
    {"a spelling that sorts first made beside the one seen",
     [](const std::string &d) { test::write_file(d + "/LOW.TXT", "upper"); },
     {{"C:\\LOW.TXT", "upper"}}},
    {"a directory made with a file in it",
     [](const std::string &d) { test::write_file(d + "/SUB/IN.TXT", "in"); },
     {{"C:\\SUB\\IN.TXT", "in"}, {"C:\\DIR\\IN.TXT", "dir"}}},
    {"a directory renamed",
     [](const std::string &d) { rename_file(d + "/DIR", d + "/SUB"); },
     {{"C:\\SUB\\IN.TXT", "dir"}, {"C:\\DIR\\IN.TXT", "error 3"}}},
    {"a file grown",
     [](const std::string &d) { test::write_file(d + "/OLD.TXT", "older and longer"); },
     {{"C:\\OLD.TXT", "older and longer"}}},
};

// The owner's permission bits changed by hand, which only a POSIX host has beyond a file's
// write bit.
const hand_change_case owner_bit_changes[] = {
    {"a directory shut",
     [](const std::string &d) { test::set_mode(d + "/DIR", 0300); },
     {{"C:\\DIR\\IN.TXT", "error 2"}}},
    {"a file's read bit taken",
     [](const std::string &d) { test::set_mode(d + "/OLD.TXT", 0200); },
     {{"C:\\OLD.TXT", "error 5"}}},
};

// Sets a directory's modification time an hour back, as of a disk left alone since: its
// listing is then kept from one wait to the next, and taken up again while it holds.
void age(const std::string &path) {
    pc::host_handle h = pc::no_handle;
    ASSERT_FALSE(pc::open_at(pc::current_dir, path, {.directory = true}, h)) << path;
    const pc::host_time hour_ago{pc::seconds_now() - 3600, 0};
    const pc::host_error e = pc::set_times(h, hour_ago, hour_ago);
    pc::close_handle(h);
    ASSERT_FALSE(e) << path << ": " << pc::host_error_text(e);
}

// Each change made by hand between two waits, on directories changed just now and an hour ago.
void expect_seen_after_the_second_wait(std::span<const hand_change_case> changes) {
    for (const bool aged : {false, true})
        for (const hand_change_case &c : changes) {
            SCOPED_TRACE(std::string(c.what) +
                         (aged ? ", on directories changed an hour ago" : ""));
            test::temp_dir dir;
            const std::string disk = dir / "c";
            test::write_file(disk + "/OLD.TXT", "old");
            test::write_file(disk + "/low.txt", "low");
            test::write_file(disk + "/DIR/IN.TXT", "dir");
            if (aged)
                for (const std::string &d : {disk, disk + "/DIR"}) age(d);
            test::start_pc({"--fixed", "C:" + disk, "--keys", "Enter Enter"});
            pc::bios_read_key();
            for (const char *path : {"C:\\OLD.TXT", "C:\\NEW.TXT", "C:\\MOVED.TXT", "C:\\LOW.TXT",
                                     "C:\\SUB\\IN.TXT", "C:\\DIR\\IN.TXT"})
                test::dos_read_all(path);
            c.change(disk);
            pc::bios_read_key();
            expect_seen(c.after);
        }
}

TEST(DosNamesCache, WhatAHandChangesBetweenTwoWaitsIsSeenAfterTheSecond) {
    expect_seen_after_the_second_wait(hand_changes);
}

TEST(DosNamesCache, OwnerBitsChangedByHandBetweenTwoWaitsAreSeenAfterTheSecond) {
    expect_seen_after_the_second_wait(owner_bit_changes);
}

// The PC's own changes are seen at once, with no wait in between, and each lands on the host
// file that a lookup finds.
TEST(DosNamesCache, ThePcsOwnChangesAreSeenAtOnce) {
    test::temp_dir dir;
    const std::string disk = dir / "c";
    test::write_file(disk + "/old.txt", "old");
    test::write_file(disk + "/GONE.TXT", "gone");
    test::write_file(disk + "/Gone.txt", "second");
    test::start_pc({"--fixed", "C:" + disk});
    const std::vector<path_case> before = {
        {"C:\\NEW.TXT", "error 2"},     {"C:\\OLD.TXT", "old"},          {"C:\\GONE.TXT", "gone"},
        {"C:\\RENAMED.TXT", "error 2"}, {"C:\\SUB\\NEW.TXT", "error 3"},
    };
    expect_seen(before);
    ASSERT_EQ(test::dos_write_new("C:\\NEW.TXT", "new"), 0);
    ASSERT_EQ(test::dos_write_new("C:\\OLD.TXT", "replaced and longer"), 0);
    ASSERT_EQ(test::delete_error("C:\\GONE.TXT"), 0);
    ASSERT_EQ(test::rename_error("C:\\NEW.TXT", "C:\\RENAMED.TXT"), 0);
    ASSERT_EQ(test::mkdir_error("C:\\SUB"), 0);
    ASSERT_EQ(test::dos_write_new("C:\\SUB\\NEW.TXT", "in sub"), 0);
    expect_seen({
        {"C:\\NEW.TXT", "error 2"},
        {"C:\\RENAMED.TXT", "new"},
        {"C:\\OLD.TXT", "replaced and longer"},
        {"C:\\GONE.TXT", "second"},
        {"C:\\SUB\\NEW.TXT", "in sub"},
    });
    EXPECT_EQ(test::list_dir(disk),
              (std::vector<std::string>{"Gone.txt", "RENAMED.TXT", "SUB", "old.txt"}));
    // A file grown in place through a handle has its new length at its next open.
    std::uint16_t ax = 0;
    ASSERT_TRUE(pc::dos_open("C:\\OLD.TXT", 2, &ax));
    const std::uint16_t h = ax;
    std::uint32_t pos = 0;
    ASSERT_TRUE(pc::dos_seek(h, 2, 0, &pos));
    ASSERT_EQ(test::write_bytes(h, "grown"), 5);
    ASSERT_TRUE(pc::dos_close(h, &ax));
    ASSERT_TRUE(pc::dos_open("C:\\OLD.TXT", 0, &ax));
    ASSERT_TRUE(pc::dos_seek(ax, 2, 0, &pos));
    EXPECT_EQ(pos, 24u);
    pc::dos_close(ax, &ax);
}

// A disk taken out of the drive is forgotten: what a hand did to it while it was out is seen
// when it is put back, even with no wait for a key in between.
TEST(DosNamesCache, ADiskChangeForgetsTheDiskTakenOut) {
    test::temp_dir dir;
    test::write_file(dir / "one/FILE.TXT", "one");
    test::write_file(dir / "two/FILE.TXT", "two");
    test::start_pc({"--floppy", "A:" + dir / "one" + "," + dir / "two"});
    EXPECT_EQ(test::dos_read_all("A:\\FILE.TXT"), "one");
    EXPECT_EQ(test::dos_read_all("A:\\NEW.TXT"), "error 2");
    ASSERT_TRUE(pc::change_disk(0, 1));
    EXPECT_EQ(test::dos_read_all("A:\\FILE.TXT"), "two");
    ASSERT_TRUE(std::filesystem::remove(dir / "one/FILE.TXT"));
    test::write_file(dir / "one/NEW.TXT", "new");
    ASSERT_TRUE(pc::change_disk(0, 0));
    EXPECT_EQ(test::dos_read_all("A:\\FILE.TXT"), "error 2");
    EXPECT_EQ(test::dos_read_all("A:\\NEW.TXT"), "new");
    EXPECT_EQ(test::dos_read_all("B:\\NEW.TXT"), "new"); // B: is A:'s phantom
}

// A critical error's handler is where a user fixes the disk by hand before Retry: the retried
// access sees the fix.
TEST(DosNamesCache, ARetryAfterAFixByHandSeesTheFix) {
    test::temp_dir dir;
    test::write_file(dir / "c/GAME/TOP.DAT", "top");
    test::start_pc({"--fixed", "C:" + dir / "c", "--fault", "read-fault:open:C:\\GAME\\NEW.DAT"});
    EXPECT_EQ(test::dos_read_all("C:\\GAME\\TOP.DAT"), "top");
    EXPECT_EQ(test::delete_error("C:\\GAME\\NEW.DAT"), 2); // looked up, and not there
    test::write_file(dir / "c/GAME/NEW.DAT", "put back");
    test::hook_int24({pc::int24_retry});
    EXPECT_EQ(test::dos_read_all("C:\\GAME\\NEW.DAT"), "put back");
    EXPECT_EQ(test::int24.calls.size(), 1u);
}

TEST(DosPattern, MatchesDosPathsWithStarAndQuestionMark) {
    struct pattern_case {
        const char *pattern;
        const char *path;
        bool matches;
    };
    const pattern_case cases[] = {
        {"A:\\SS2\\TOP.DAT", "A:\\SS2\\TOP.DAT", true},
        {"a:\\ss2\\top.dat", "A:\\SS2\\TOP.DAT", true},
        {"A:\\SS2\\TOP.DAT", "A:\\SS2\\TOP.DA", false},
        {"A:\\SS2\\TOP.DA", "A:\\SS2\\TOP.DAT", false},
        {"A:\\SS2\\*", "A:\\SS2\\TOP.DAT", true},
        {"A:\\SS2\\*", "A:\\SS1\\TOP.DAT", false},
        {"*\\TOP.DAT", "C:\\BELKORA\\Q37\\SS1\\TOP.DAT", true}, // '*' runs over '\'
        {"*\\TOP.DAT", "C:\\BELKORA\\Q37\\XTOP.DAT", false},
        {"A:\\S?.SSS", "A:\\S4.SSS", true},
        {"A:\\S?.SSS", "A:\\S10.SSS", false},
        {"A:\\S?.SSS", "A:\\S.SSS", false},
        {"*A*B", "XAYAB", true},
        {"*.DAT", "A:\\TOP.DATX", false},
        {"*", "A:\\", true},
        {"*", "*\\TOP.DAT", true}, // a '*' in the text is no reason to stop being a wildcard
        {"A*", "A*B", true},
        {"C:*", "A:\\C", false},
    };
    for (const pattern_case &c : cases)
        EXPECT_EQ(pc::match_pattern(c.pattern, c.path), c.matches) << c.pattern << " on " << c.path;
}

} // namespace
