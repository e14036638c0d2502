// Drives from a DOSBox-style configuration: each kind of [autoexec] line and the drives it
// makes, the lines refused, whole files as the three emulators' users write them, and the
// machine those drives and the options beside them bring up.
#include "platform/machine/dosbox_conf.h"
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/test_pc.h"

#include <gtest/gtest.h>

namespace {

// "$T" in a case stands for the test's folder, in the text given and in the result.
std::string with_dir(std::string text, const std::string &dir) {
    // The search resumes past the inserted folder name, so a "$T" that happened to be part of dir
    // itself would not be expanded again and the loop ends.
    for (auto at = text.find("$T"); at != std::string::npos; at = text.find("$T", at + dir.size()))
        text.replace(at, 2, dir);
    return text;
}

// Undoes with_dir() on results, so that the expected strings stay the same whatever folder the
// test was given. dir must not be empty: an empty string is found at any position, and the loop
// would keep inserting "$T" without end.
std::string without_dir(std::string text, const std::string &dir) {
    for (auto at = text.find(dir); at != std::string::npos; at = text.find(dir, at + 2))
        text.replace(at, dir.size(), "$T");
    return text;
}

// The drives as one line: "A=$T/d1 ro free=368640, B=$T/i1.img,$T/i2.img, C=$T/hard", then
// " cd=C:\KZP".
std::string describe(const pc::dosbox_drives &drives) {
    std::string out;
    // Floppies come before fixed disks whatever the order of the lines, so "mount c" followed by
    // "mount a" is still expected as "A=..., C=...".
    for (const auto *list : {&drives.floppies, &drives.fixed})
        for (const pc::drive_config &d : *list) {
            // at() throws for a drive without a disk, which fails the test instead of reading past
            // the end. The ro and free marks are taken from this first disk; further disks add
            // their paths alone.
            const pc::disk_config &disk = d.disks.at(0);
            out += (out.empty() ? "" : ", ") + std::string(1, d.letter) + "=" + disk.host_dir;
            for (std::size_t i = 1; i < d.disks.size(); ++i) out += "," + d.disks[i].host_dir;
            if (d.floppy) out += " floppy";
            if (disk.write_protected) out += " ro";
            // A negative count stands for no -freesize given and prints nothing, while a count of
            // 0 would still show as " free=0".
            if (disk.free_bytes >= 0) out += " free=" + std::to_string(disk.free_bytes);
        }
    if (!drives.cd.empty()) out += " cd=" + drives.cd;
    return out;
}

// Gives a test its own folder of mountable directories, images and one plain file, and a short way
// to read [autoexec] lines against it. GoogleTest builds a new fixture object for each test, so
// what one test writes is not seen by the next.
class DosboxConf : public ::testing::Test {
  protected:
    void SetUp() override {
        // "home/dos" lies beneath the folder that read() passes as the home directory, which is
        // how "~/dos" in a case comes out as $T/home/dos.
        for (const char *d : {"d1", "d2", "hard", "hard/KZP", "my games", "home/dos", "games"})
            test::make_dir(dir / d);
        // The texts differ from folder to folder, so reading FILE.TXT through a drive tells which
        // folder that drive serves.
        test::write_file(dir / "d1/FILE.TXT", "disk 1");
        test::write_file(dir / "d2/FILE.TXT", "disk 2");
        test::write_file(dir / "hard/FILE.TXT", "hard");
        test::write_file(dir / "games/FILE.TXT", "games");
        test::write_file(dir / "file", "not a directory");
        // Plain text is enough here: the cases that mount these expect the reader to accept them
        // by path, without a look at the contents.
        for (const char *image : {"i1.img", "i2.img", "my disk.ima"})
            test::write_file(dir / image, "an image file");
    }
    // Reads an [autoexec] section of these lines; false with the message when refused.
    bool read(const std::string &lines, pc::dosbox_drives &drives, std::string &message) {
        const std::string text = "[autoexec]\n" + with_dir(lines, dir.path());
        return pc::read_dosbox_text("dosbox.conf", text, dir / "home", drives, message);
    }
    test::temp_dir dir;
};

// These lines are all accepted: one that asks for something the PC cannot serve is skipped with a
// note, and reading goes on. Drives, number of notes and the text of each note are checked in
// turn.
TEST_F(DosboxConf, EachKindOfLineMakesItsDrives) {
    struct line_case {
        const char *lines;
        // A trailing cd= appears only once a line has switched to a mounted drive. "cd kzp" alone
        // leaves it out, but "cd c:\kzp" is remembered for C: and shows after a later "c:".
        const char *drives;              // as describe() puts them
        std::vector<const char *> notes; // what each note holds, in order
    };
    // Expected last, after the notes on single lines, when no drive is left at the end, be it that
    // all were skipped, unmounted or commented out.
    constexpr const char *none = "dosbox.conf: mounts no drive this PC can serve";
    // The unit of -freesize depends on the drive: 360 on a floppy is 360 * 1024 = 368640 bytes, 2
    // on a hard disk is 2 * 1048576 = 2097152. A second mount of a letter is skipped and the first
    // stays, unless "mount -u" has freed the letter in between. The CD-ROM, hard-disk image and
    // overlay cases name paths that the fixture never makes, so skipping must come before any
    // check that the path exists.
    const line_case cases[] = {
        {"mount c $T/hard", "C=$T/hard", {}},
        {"MOUNT C \"$T/my games\"", "C=$T/my games", {}},
        {"@mount a $T/d1", "A=$T/d1 floppy", {}},
        {"  @ Mount B: $T/d1 -t floppy -ro", "B=$T/d1 floppy ro", {}},
        {"mount a $T/d1 -freesize 360", "A=$T/d1 floppy free=368640", {}},
        {"mount c $T/hard -freesize 2 -label GAMES", "C=$T/hard free=2097152", {}},
        {"mount c $T/hard -t dir -RO", "C=$T/hard ro", {}},
        {"mount c ~/dos", "C=$T/home/dos", {}},
        {"mount c $T/hard\r\nmount d $T/games\r\n", "C=$T/hard, D=$T/games", {}},
        {"mount c $T/hard\nmount e $T/games", "C=$T/hard, E=$T/games", {"no drive D:"}},
        {"mount c $T/hard\nmount c $T/games", "C=$T/hard", {"dosbox.conf:3: skipped"}},
        {"mount c $T/hard\nmount -u c\nmount c $T/games", "C=$T/games", {}},
        {"mount c $T/hard\nmount -u c", "", {none}},
        {"mount d $T/d1 -t floppy", "", {"floppy drives are A: and B:", none}},
        {"mount d /no/cdrom -t cdrom -usecd 0",
         "",
         {"dosbox.conf:2: skipped, a CD-ROM drive", none}},
        {"imgmount d \"$T/my game.iso\" -t iso", "", {"a CD-ROM image", none}},
        {"imgmount c $T/hard.img -size 512,63,16,142", "", {"a hard-disk image", none}},
        {"imgmount 2 $T/hard.img -t hdd", "", {"a hard-disk image", none}},
        {"mount c $T/hard\nmount c $T/save -t overlay", "C=$T/hard", {"an overlay"}},
        {"# mount c $T/none\nrem mount c $T/none\necho mount c $T/none", "", {none}},
        {"mount c $T/hard\n[sdl]\nmount d $T/none\n[AutoExec]\nmount e $T/games",
         "C=$T/hard, E=$T/games",
         {"no drive D:"}},
        {"mount c $T/hard\nc:\ncd kzp", "C=$T/hard cd=C:\\kzp", {}},
        {"mount c $T/hard\nC:\ncd \\kzp\\..\\GAMES\\.", "C=$T/hard cd=C:\\GAMES", {}},
        {"mount c $T/hard\nmount a $T/d1\nc:\ncd\\kzp\na:",
         "A=$T/d1 floppy, C=$T/hard cd=A:\\",
         {}},
        {"mount c $T/hard\ncd c:\\kzp\nc:\nkzp", "C=$T/hard cd=C:\\kzp", {}},
        {"mount c $T/hard\ncd kzp", "C=$T/hard", {}}, // still on DOSBox's own Z:
        {"mount c $T/hard\nd:", "C=$T/hard", {}},
        {"imgmount a $T/i1.img $T/i2.img -t floppy", "A=$T/i1.img,$T/i2.img floppy", {}},
        {"IMGMOUNT B \"$T/my disk.ima\"", "B=$T/my disk.ima floppy", {}},
        {"imgmount a $T/i1.img -t floppy -ro", "A=$T/i1.img floppy ro", {}},
        {"imgmount d $T/i1.img -t floppy", "", {"floppy drives are A: and B:", none}},
    };
    for (const line_case &c : cases) {
        // Made anew for each case, so that notes and drives of one case cannot count towards the
        // next.
        pc::dosbox_drives drives;
        std::string message;
        ASSERT_TRUE(read(c.lines, drives, message)) << c.lines << ": " << message;
        EXPECT_EQ(without_dir(describe(drives), dir.path()), c.drives) << c.lines;
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
        ASSERT_EQ(drives.notes.size(), c.notes.size()) << c.lines;
        for (std::size_t i = 0; i < c.notes.size(); ++i) {
            EXPECT_NE(drives.notes[i].find(c.notes[i]), std::string::npos) << drives.notes[i];
            // With a start position of 0, rfind() can match only at the beginning, which makes
            // this a prefix check.
            EXPECT_EQ(drives.notes[i].rfind("--dosbox: dosbox.conf", 0), 0u) << drives.notes[i];
            // No doubled punctuation where a reason ends on a drive's colon.
            EXPECT_EQ(drives.notes[i].find("::"), std::string::npos) << drives.notes[i];
        }
    }
}

// Unlike a skipped line, one of these fails the whole read, even when an earlier line made a good
// drive.
TEST_F(DosboxConf, AMountLineItCannotReadIsRefusedWithItsLineNumber) {
    struct bad_case {
        const char *lines;
        const char *message; // all of it
    };
    const bad_case cases[] = {
        {"mount", "dosbox.conf:2: no drive"},
        {"mount 1 $T/hard", "dosbox.conf:2: not a drive letter: 1"},
        {"mount cd $T/hard", "dosbox.conf:2: not a drive letter: cd"},
        {"mount c", "dosbox.conf:2: no path"},
        {"mount c \"hard -t floppy", "dosbox.conf:2: a quote is not closed"},
        {"mount c $T/hard\n\n# none\nmount d $T/none", "dosbox.conf:5: no such directory: $T/none"},
        {"mount c \"$T/my games/none\"", "dosbox.conf:2: no such directory: $T/my games/none"},
        {"mount c $T/file", "dosbox.conf:2: not a directory: $T/file"},
        {"mount c ~/none", "dosbox.conf:2: no such directory: $T/home/none"},
        {"mount c $T/hard -freesize lots", "dosbox.conf:2: -freesize: expected a number, got lots"},
        {"mount c $T/hard -t", "dosbox.conf:2: -t needs a value"},
        {"imgmount a $T/i1.img $T/none.img -t floppy", "dosbox.conf:2: no such image: $T/none.img"},
        {"IMGMOUNT B $T/d1", "dosbox.conf:2: not an image file: $T/d1"},
        {"imgmount a -t floppy", "dosbox.conf:2: no path"},
    };
    for (const bad_case &c : cases) {
        pc::dosbox_drives drives;
        std::string message;
        EXPECT_FALSE(read(c.lines, drives, message)) << c.lines;
        // Compares the whole message, so a change of wording in the reader has to be made in the
        // table as well.
        EXPECT_EQ(without_dir(message, dir.path()), std::string("--dosbox: ") + c.message);
    }
}

TEST_F(DosboxConf, TheUsualFilesAreTriedInTheirOrder) {
    using places = std::vector<std::string>;
    // The first argument is the configuration folder and the second the home; an empty first one
    // falls back to .config beneath the home. The extra parentheses keep the macro from splitting
    // the braced list at its commas.
    EXPECT_EQ(pc::dosbox_conf_places("", "/h"),
              (places{"dosbox.conf", "/h/.config/dosbox/dosbox-staging.conf",
                      "/h/.dosbox/dosbox-0.74-3.conf"}));
    // A configuration folder moves the Staging file alone; the 0.74-3 file stays beneath the home.
    EXPECT_EQ(
        pc::dosbox_conf_places("/x", "/h"),
        (places{"dosbox.conf", "/x/dosbox/dosbox-staging.conf", "/h/.dosbox/dosbox-0.74-3.conf"}));
    // With neither folder known, just the file in the current directory is left to try.
    EXPECT_EQ(pc::dosbox_conf_places("", ""), places{"dosbox.conf"});
}

// Whole files in the manner of each emulator's own sample configuration: settings sections,
// comments, and an [autoexec] at the end that mounts the game and starts it.
TEST_F(DosboxConf, WholeFilesOfTheThreeEmulators) {
    struct file_case {
        const char *name;
        const char *text;
        const char *drives;
    };
    // The CD-ROM and ISO lines add no drive and do not spoil the rest. In the second file 250 *
    // 1048576 gives the 262144000 free bytes. In the third, the ".." parts of D:'s path are
    // expected as written, not folded away.
    const file_case cases[] = {
        {"dosbox-0.74-3.conf", R"(# This is the configuration file for DOSBox 0.74-3.
# Lines starting with a # are comment lines and are ignored by DOSBox.

[sdl]
#       fullscreen: Start dosbox directly in fullscreen.
fullscreen=false
output=surface

[dosbox]
machine=svga_s3
memsize=16

[cpu]
core=auto
cycles=auto

[dos]
xms=true
ems=true
keyboardlayout=auto

[autoexec]
# Lines in this section will be run at startup.
# You can put your MOUNT lines here.
mount c $T/hard
mount a $T/d1 -t floppy
mount d /media/cdrom -t cdrom
c:
cd \KZP
)",
         "A=$T/d1 floppy, C=$T/hard cd=C:\\KZP"},
        {"dosbox-x.conf", R"(# This is the configuration file for DOSBox-X 2024.03.01.
# Lines starting with a # are comment lines and are ignored by DOSBox-X.
[sdl]
output              = opengl
[dosbox]
title               =
machine             = svga_s3
memsize             = 16
[render]
frameskip           = 0
[dos]
ver                 = 6.22
lfn                 = auto
[autoexec]
# Lines in this section will be run at startup.
@echo off
MOUNT C "$T/my games" -freesize 250
MOUNT A $T/d2 -t floppy -ro
IMGMOUNT E "$T/q37.iso" -t iso
C:
)",
         "A=$T/d2 floppy ro, C=$T/my games free=262144000 cd=C:\\"},
        {"dosbox-staging.conf", R"([sdl]
fullscreen = false
window_size = default

[dosbox]
machine = svga_s3
memsize = 16

[mixer]
nosound = false

[autoexec]
# Each line in this section is executed at startup as a DOS command.
@mount c ~/dos
@mount d ~/dos/../../games
@c:
@cd KZP
)",
         "C=$T/home/dos, D=$T/home/dos/../../games cd=C:\\KZP"},
    };
    for (const file_case &c : cases) {
        pc::dosbox_drives drives;
        std::string message;
        ASSERT_TRUE(pc::read_dosbox_text(c.name, with_dir(c.text, dir.path()), dir / "home", drives,
                                         message))
            << c.name << ": " << message;
        EXPECT_EQ(without_dir(describe(drives), dir.path()), c.drives) << c.name;
    }
}

// An option for a letter replaces the file's drive whole, its -ro included, while --protect and
// --cd act on what the file set up.
TEST_F(DosboxConf, OptionsBesideTheFileAddToItOrReplaceTheDrivesItNames) {
    const std::string conf = dir / "dosbox.conf";
    test::write_file(conf, with_dir("[autoexec]\nmount a $T/d1\nmount c $T/hard -ro\n"
                                    "mount e $T/games\nc:\n",
                                    dir.path()));
    // C: now serves d2 in place of hard, and E:, mounted writable by the file, becomes protected.
    test::start_pc({"--dosbox", conf, "--fixed", "C:" + dir / "d2", "--protect", "E:1"});
    EXPECT_EQ(test::dos_read_all("A:\\FILE.TXT"), "disk 1");
    EXPECT_EQ(test::dos_read_all("C:\\FILE.TXT"), "disk 2");
    EXPECT_EQ(test::dos_write_new("C:\\NEW.TXT", "x"), 0); // the option's C: is not protected
    // Error 3 is DOS's "path not found": the file skips D:, and E: does not move down to fill the
    // gap.
    EXPECT_EQ(test::dos_read_all("D:\\FILE.TXT"), "error 3");
    EXPECT_EQ(test::dos_read_all("E:\\FILE.TXT"), "games");
    EXPECT_NE(test::dos_write_new("E:\\NEW.TXT", "x"), 0);
    // Drives count from 0 = A: here, so 2 is C:, chosen by the file's last line.
    EXPECT_EQ(pc::dos_get_drive(), 2);

    // The floppy option stands before --dosbox this time and still wins over the file's A:. --cd
    // likewise overrides the file's "c:", hence drive 0 below.
    test::start_pc({"--floppy", "A:" + dir / "d2", "--dosbox=" + conf, "--cd", "A:\\"});
    EXPECT_EQ(test::dos_read_all("A:\\FILE.TXT"), "disk 2");
    EXPECT_NE(test::dos_write_new("C:\\NEW.TXT", "x"), 0); // the file's C: is, with -ro
    EXPECT_EQ(pc::dos_get_drive(), 0);
}

TEST_F(DosboxConf, ALetterLeftOutIsAnInvalidDriveBetweenTheFixedDisks) {
    const std::string conf = dir / "dosbox.conf";
    test::write_file(conf, with_dir("[autoexec]\nmount c $T/hard\nmount e $T/games\n", dir.path()));
    test::start_pc({"--dosbox", conf});
    struct media_case {
        std::uint8_t drive_code; // 1 = A:
        bool ok;
        std::uint16_t ax;
    };
    // Where the call succeeds, ax is 0 for a removable drive and 1 for a fixed one; 15 is DOS's
    // "invalid drive". B: answers as removable though the file mounts no floppy. D: in the gap (4)
    // and F: past the last disk (6) must fail alike.
    constexpr media_case cases[] = {
        {1, true, 0}, {2, true, 0}, {3, true, 1}, {4, false, 15}, {5, true, 1}, {6, false, 15},
    };
    for (const media_case &c : cases) {
        // A value that no case expects, so a call that leaves ax unwritten is caught.
        std::uint16_t ax = 0xFFFF;
        EXPECT_EQ(pc::dos_ioctl_removable(c.drive_code, &ax), c.ok) << int(c.drive_code);
        EXPECT_EQ(ax, c.ax) << int(c.drive_code);
        char cwd[64];
        // Asking for the current directory must agree with the call above on which drives exist.
        // It may overwrite ax, which has been checked by then.
        EXPECT_EQ(pc::dos_get_cwd(c.drive_code, cwd, &ax), c.ok) << int(c.drive_code);
    }
    EXPECT_EQ(test::dos_read_all("D:\\FILE.TXT"), "error 3");
    EXPECT_EQ(test::dos_read_all("E:\\FILE.TXT"), "games");
    // No line of the file switches drives, yet the PC starts on C:.
    EXPECT_EQ(pc::dos_get_drive(), 2);
}

} // namespace
