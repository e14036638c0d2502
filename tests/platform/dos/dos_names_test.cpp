// DOS names on host directories: how a path given to a DOS service finds a host file, which
// host files DOS can see at all, and which names new files get.
#include "platform/dos/dos_names.h"
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/test_pc.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

struct path_case {
    const char *path;
    const char *seen; // the file's bytes, or "error N"
};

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

    void expect_cases(const std::vector<path_case> &cases) {
        for (const path_case &c : cases) EXPECT_EQ(test::dos_read_all(c.path), c.seen) << c.path;
    }

    test::temp_dir dir;
    std::string disk = dir / "c";
};

TEST_F(DosNames, PathsResolveCaseInsensitivelyWithinTheirDrive) {
    test::start_pc({"--fixed", "C:" + disk});
    expect_cases({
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
    expect_cases({
        {"INSTALL\\KZP.EXE", "program"},
        {".\\install\\kzp.exe", "program"},
        {"C:INSTALL\\KZP.EXE", "program"},
        {"..\\README.TXT", "readme"},
        {"..\\..\\README.TXT", "readme"},
        {"\\README.TXT", "readme"},
        {"README.TXT", "error 2"},
    });
}

TEST_F(DosNames, HostNamesThatAreNoDosNamesAreNotSeen) {
    test::start_pc({"--fixed", "C:" + disk});
    expect_cases({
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
    std::uint16_t ax = 0;
    EXPECT_FALSE(pc::dos_create("C:\\TOOLONGNAME.TXT", 0, &ax));
    EXPECT_FALSE(pc::dos_mkdir("C:\\A.B.C", &ax));
    EXPECT_FALSE(test::exists(disk + "/TOOLONGNAME.TXT"));
    EXPECT_FALSE(test::exists(disk + "/A.B.C"));
}

TEST_F(DosNames, OfNamesDifferingOnlyInCaseTheFirstInByteOrderWins) {
    test::start_pc({"--fixed", "C:" + disk});
    expect_cases({
        {"C:\\TWIN.TXT", "Twin.Txt"}, // "Twin.Txt" sorts before "twin.txt"
        {"C:\\twin.txt", "Twin.Txt"},
        {"C:\\DUO.TXT", "DUO.TXT"}, // the upper-case name always sorts first
        {"c:\\duo.txt", "DUO.TXT"},
    });
    // Replacing and deleting go to the same host file as reading.
    ASSERT_EQ(test::dos_write_new("C:\\twin.txt", "new"), 0);
    EXPECT_EQ(test::read_file(disk + "/Twin.Txt"), "new");
    EXPECT_EQ(test::read_file(disk + "/twin.txt"), "twin.txt");
    std::uint16_t ax = 0;
    ASSERT_TRUE(pc::dos_delete("C:\\DUO.TXT", &ax));
    EXPECT_FALSE(test::exists(disk + "/DUO.TXT"));
    // With the winner gone, the next in byte order is seen.
    EXPECT_EQ(test::dos_read_all("C:\\DUO.TXT"), "dUo.txt");
}

TEST_F(DosNames, NewFilesGetUpperCaseNamesAndReplacedOnesKeepTheirs) {
    test::start_pc({"--fixed", "C:" + disk});
    ASSERT_EQ(test::dos_write_new("C:\\new.txt", "new"), 0);
    ASSERT_EQ(test::dos_write_new("C:\\games\\install\\setup.dat", "setup"), 0);
    ASSERT_EQ(test::dos_write_new("C:\\README.TXT", "replaced"), 0);
    std::uint16_t ax = 0;
    ASSERT_TRUE(pc::dos_mkdir("C:\\games\\ss1", &ax));
    EXPECT_EQ(test::read_file(disk + "/NEW.TXT"), "new");
    EXPECT_EQ(test::read_file(disk + "/games/Install/SETUP.DAT"), "setup");
    EXPECT_EQ(test::read_file(disk + "/readme.txt"), "replaced");
    EXPECT_FALSE(test::exists(disk + "/README.TXT"));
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
        ASSERT_EQ(symlink(target.c_str(), at.c_str()), 0) << at;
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
    for (const path_case &c : cases) EXPECT_EQ(test::dos_read_all(c.path), c.seen) << c.path;
}

TEST_F(DosNamesLinks, WritesNeverReachThroughALinkOutOfTheDisk) {
    test::start_pc({"--fixed", "C:" + disk});
    std::uint16_t ax = 0;
    EXPECT_FALSE(pc::dos_delete("C:\\OUTLINK.TXT", &ax));
    EXPECT_EQ(ax, 2);
    EXPECT_FALSE(pc::dos_create("C:\\OUTDIR\\NEW.TXT", 0, &ax));
    EXPECT_EQ(ax, 3);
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
