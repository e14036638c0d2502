// Floppy disk images as the disks of a floppy PC, in both builds: the install and the switch
// on images with the files inside read back with mcopy, write protection, a full image, the
// images a run refuses, and a DOSBox configuration that mounts images.
#include "tests/support/files.h"
#include "tests/support/floppy_runs.h"
#include "tests/support/images.h"
#include "tests/support/mounts.h"
#include "tests/support/tree.h"
#include "tools/proof/session.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using test::updates;

class ImageDisks : public ::testing::TestWithParam<bool> {
  protected:
    bool kzp35() const { return GetParam(); }
    // The images' contents as folders, in a folder of their own each time.
    test::floppy_pc contents(const test::floppy_pc &images) {
        return test::unpacked(images, read_back.path() + "/" + std::to_string(++reads));
    }
    void expect_clean(const test::floppy_pc &images) {
        if (!std::filesystem::is_directory(images.install)) {
            EXPECT_EQ(test::image_check(images.install), "");
        }
        for (const std::string &g : images.games) EXPECT_EQ(test::image_check(g), "");
        EXPECT_EQ(test::leftovers(images), "");
    }
    test::temp_dir read_back;
    int reads = 0;
};

INSTANTIATE_TEST_SUITE_P(Builds, ImageDisks, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &p) {
                             return p.param ? "Kzp35" : "Kzp";
                         });

TEST_P(ImageDisks, InstallThenSwitchesCarryTheTopScores) {
    test::temp_dir dir;
    const test::floppy_pc pc = test::as_images(test::make_floppy_pc(dir.path(), kzp35()));
    EXPECT_EQ(test::run_floppy(pc, test::install_keys(pc)).names, test::install_names(pc));
    expect_clean(pc);
    test::floppy_pc seen = contents(pc);
    EXPECT_EQ(test::check_disks(seen, 2, "", updates::added), "");
    EXPECT_EQ(test::check_install_disk(seen, true), "");

    test::put_in_image(pc.games[0], "TOP.DAT", test::set_file(2, "TOP.DAT", " won"));
    EXPECT_EQ(test::run_floppy(pc, test::switch_keys(pc)).names, test::switch_names(pc, 1));
    expect_clean(pc);
    seen = contents(pc);
    EXPECT_EQ(test::check_disks(seen, 1, "", updates::added), "");
    EXPECT_EQ(test::check_install_disk(seen, true, "", " won"), "");

    EXPECT_EQ(test::run_floppy(pc, test::switch_keys(pc)).names, test::switch_names(pc, 2));
    expect_clean(pc);
    seen = contents(pc);
    EXPECT_EQ(test::check_disks(seen, 2, " won", updates::added), "");
}

// A game disk image a DOS emulator wrote (the game saved its top scores there, and the old
// TOP.DAT's cluster was left taken by no file) is served: the lost cluster is named once on
// stderr, counted as used and left as it is, and the switch writes the image back with no
// damage beyond it.
TEST_P(ImageDisks, AnImageWithALostClusterIsServed) {
    test::temp_dir dir;
    const test::floppy_pc pc = test::as_images(test::make_floppy_pc(dir.path(), kzp35()));
    EXPECT_EQ(test::run_floppy(pc, test::install_keys(pc)).names, test::install_names(pc));
    test::lose_a_cluster(pc.games[0], "TOP.DAT");
    const std::string lost = test::image_check(pc.games[0]);
    ASSERT_NE(lost.find("Reclaimed 1 unused cluster"), std::string::npos) << lost;
    const test::floppy_run r = test::run_floppy(pc, test::switch_keys(pc));
    EXPECT_EQ(r.names, test::switch_names(pc, 1));
    const std::string note = pc.games[0] + ": 1 lost cluster, taken by no file";
    EXPECT_NE(r.result.err.find(note), std::string::npos) << r.result.err;
    EXPECT_EQ(r.result.err.find(note), r.result.err.rfind(note)) << r.result.err;
    EXPECT_EQ(test::image_check(pc.games[0]), lost);
    const test::floppy_pc seen = contents(pc);
    EXPECT_EQ(test::check_disks(seen, 1, "", updates::added), "");
}

// The installation disk a folder, the game disks images, as a player may keep them.
TEST_P(ImageDisks, FoldersAndImagesMix) {
    test::temp_dir dir;
    const test::floppy_pc pc = test::as_images(test::make_floppy_pc(dir.path(), kzp35()), false);
    EXPECT_EQ(test::run_floppy(pc, test::install_keys(pc)).names, test::install_names(pc));
    expect_clean(pc);
    const test::floppy_pc seen = contents(pc);
    EXPECT_EQ(seen.install, pc.install);
    EXPECT_EQ(test::check_disks(seen, 2, "", updates::added), "");
    EXPECT_EQ(test::check_install_disk(seen, true), "");
}

// The same run on folders and on images of them leaves the same files, byte for byte.
TEST_P(ImageDisks, LeaveWhatFoldersWouldHold) {
    test::temp_dir dir;
    const test::floppy_pc folders = test::make_floppy_pc(dir / "folders", kzp35());
    const test::floppy_pc images = test::as_images(test::make_floppy_pc(dir / "images", kzp35()));
    for (const test::floppy_pc *pc : {&folders, &images})
        EXPECT_EQ(test::run_floppy(*pc, test::install_keys(*pc)).names, test::install_names(*pc));
    const test::floppy_pc seen = contents(images);
    EXPECT_EQ(test::tree_changes(test::snapshot(folders.install), test::snapshot(seen.install)),
              "");
    for (std::size_t i = 0; i < seen.games.size(); ++i)
        EXPECT_EQ(
            test::tree_changes(test::snapshot(folders.games[i]), test::snapshot(seen.games[i])),
            "");
}

// A read-only image file is a write-protected disk, as --protect makes one; a full image is a
// full floppy. Each run that meets them shows what the same run on folders shows, and leaves
// the images clean with set 1 on the game disks.
TEST_P(ImageDisks, ProtectedAndFullImagesFailAsFloppiesDo) {
    const int games = kzp35() ? 2 : 3;
    std::string all_games;
    for (int i = 0; i < games; ++i) all_games += " " + test::give_game(i);
    std::string later_games;
    for (int i = 1; i < games; ++i) later_games += " " + test::give_game(i);
    const std::string protected_keys = "Enter " + test::give_game(0) + " " + test::give_game(1) +
                                       " Esc " + test::give_game(0) + " Enter";
    struct row {
        const char *name;
        std::vector<std::string> image_options;
        bool read_only_file;                     // the game disk of group 2 as a read-only file
        bool full;                               // the installation disk's image filled up
        std::vector<std::string> folder_options; // what makes the same disk on folders
        std::string keys;
    };
    const row rows[] = {
        {"--protect", {"--protect", "A:3"}, false, false, {"--protect", "A:3"}, protected_keys},
        {"read-only file", {}, true, false, {"--protect", "A:3"}, protected_keys},
        {"full installation disk",
         {},
         false,
         true,
         {"--free", "A:1=0"},
         "Enter" + all_games + " " + test::give_install() + " Enter eject:A Enter " +
             test::give_game(0) + later_games + " Enter"},
    };
    for (const row &c : rows) {
        SCOPED_TRACE(c.name);
        test::temp_dir dir;
        const test::floppy_pc folders = test::make_floppy_pc(dir / "folders", kzp35());
        const std::vector<std::string> names =
            test::run_floppy(folders, c.keys, c.folder_options).names;
        const test::floppy_pc pc = test::as_images(test::make_floppy_pc(dir / "images", kzp35()));
        const std::string protected_image = pc.games[1];
        if (c.read_only_file) test::set_mode(protected_image, 0444);
        if (c.full) {
            const std::int64_t free = test::image_free_bytes(pc.install);
            ASSERT_GT(free, 0);
            test::put_in_image(pc.install, "FILLER.BIN",
                               std::string(static_cast<std::size_t>(free), 'x'));
            ASSERT_EQ(test::image_free_bytes(pc.install), 0);
        }
        const std::string before = test::read_file(protected_image);
        EXPECT_EQ(test::run_floppy(pc, c.keys, c.image_options).names, names);
        if (!c.full) {
            EXPECT_EQ(test::read_file(protected_image), before);
        }
        expect_clean(pc);
        const test::floppy_pc seen = contents(pc);
        EXPECT_EQ(test::check_disks(seen, 1, "", updates::any), "");
        EXPECT_FALSE(test::exists(seen.install + "/SS1/TOP.DAT"));
        test::set_mode(protected_image, 0644);
    }
}

// The installation disk a 360K image whose \SS1 holds 30 names of the player's own, all its
// one cluster takes, so that set 1 going in makes it grow by a cluster. With room for set 1's
// files and no more, the room check refuses before \SS1 is written, and set 1 goes back onto
// the game disks; with one cluster more, the install goes through. The installation disk is
// left byte for byte as it was, or takes set 1 and checks clean.
TEST_P(ImageDisks, ADirectoryThatMustGrowIsCountedByTheRoomCheck) {
    for (const int spare : {0, 1}) {
        SCOPED_TRACE("spare clusters " + std::to_string(spare));
        test::temp_dir dir;
        test::floppy_pc pc = test::as_images(test::make_floppy_pc(dir.path(), kzp35()), false);
        for (int i = 0; i < 30; ++i)
            test::write_file(pc.install + "/SS1/OWN" + std::to_string(i) + ".TXT", "own");
        test::pack_image(pc.install + ".img", pc.install, 360);
        std::filesystem::remove_all(pc.install);
        pc.install += ".img";
        const std::int64_t set1 = static_cast<std::int64_t>(test::set_names().size()) * 1024;
        const std::int64_t filler = test::image_free_bytes(pc.install) - set1 - spare * 1024;
        test::put_in_image(pc.install, "FILLER.BIN",
                           std::string(static_cast<std::size_t>(filler), 'x'));
        const std::string before = test::read_file(pc.install);
        std::string keys = test::install_keys(pc);
        std::vector<std::string> names = test::install_names(pc);
        if (spare == 0) {
            names.back() = "no room";
            for (std::size_t i = 0; i < pc.games.size(); ++i) {
                keys += " " + test::give_game(static_cast<int>(i));
                names.push_back(test::game_prompt(pc, static_cast<int>(i)));
            }
            keys += " Enter";
            names.push_back("undone");
        }
        EXPECT_EQ(test::run_floppy(pc, keys).names, names);
        expect_clean(pc);
        const test::floppy_pc seen = contents(pc);
        if (spare == 0) {
            EXPECT_EQ(test::read_file(pc.install), before);
            EXPECT_EQ(test::check_disks(seen, 1, "", updates::none), "");
            continue;
        }
        EXPECT_EQ(test::check_disks(seen, 2, "", updates::added), "");
        for (const std::string &name : test::set_names())
            EXPECT_EQ(test::read_file(seen.install + "/SS1/" + name), test::set_file(1, name))
                << name;
        EXPECT_EQ(test::read_file(seen.install + "/SS1/OWN29.TXT"), "own");
        EXPECT_EQ(test::image_free_bytes(pc.install), 0);
    }
}

// The installation disk an image in a folder of its own, a small file system that the changed
// copy of the image does not fit while a file of the player's takes its room. The commit meets
// a write fault on drive A:, raised through the installer's disk-error dialog before the last
// alert. With the file gone, Retry writes the image and the install is whole. Given up on,
// the run is rolled back before the last alert, which says so instead of "finished" (status
// 4 at the end, the image as it was, the game disks holding set 1 again, the changed disk
// kept beside the image), and the next run starts the install again.
TEST_P(ImageDisks, AWriteFaultAtTheCommitIsRaisedOnItsDrive) {
    for (const bool make_room : {true, false}) {
        SCOPED_TRACE(make_room ? "room made, then Retry" : "given up");
        test::temp_dir dir;
        test::floppy_pc pc = test::make_floppy_pc(dir / "pc", kzp35());
        const std::string shelf = dir / "shelf";
        test::make_dir(shelf);
        test::pack_image(shelf + "/install.img", pc.install);
        std::filesystem::remove_all(pc.install);
        pc.install = shelf + "/install.img";
        const std::string before = test::read_file(pc.install);
        // Room for the image, its work directory and the ballast, but not for a second image.
        constexpr std::uint64_t ballast = 2 << 20;
        test::own_mount mount(shelf, test::mount_kind::tmpfs,
                              before.size() + ballast + (512 << 10));
        if (!mount.ok()) GTEST_SKIP() << mount.error();
        test::write_file(shelf + "/BALLAST", std::string(ballast, 'b'));
        proof::session run(kzp35() ? test::kzp35_binary() : test::kzp_binary(), pc.options());
        std::vector<std::string> names;
        proof::screen s;
        while (run.next(s)) {
            if (s.leaving) continue;
            names.push_back(test::alert_name(s));
            const std::string &name = names.back();
            std::vector<std::string> events = {"Enter"};
            for (std::size_t i = 0; i < pc.games.size(); ++i)
                if (name == test::game_prompt(pc, static_cast<int>(i)))
                    events = {"insert:A:" + std::to_string(i + 2), "Enter"};
            if (name == "install disk") events = {"insert:A:1", "Enter"};
            if (name == "disk error: Write error") {
                if (make_room) std::filesystem::remove(shelf + "/BALLAST");
                events = {make_room ? "Enter" : "Esc"};
            }
            if (names.size() > 20) events = {"Esc"};
            run.send(events);
        }
        const proof::outcome end = run.finish();
        std::vector<std::string> expected = test::install_names(pc);
        expected.insert(expected.end() - 1, "disk error: Write error");
        if (!make_room) expected.back() = "unwritten, rolled back";
        EXPECT_EQ(names, expected);
        EXPECT_EQ(test::image_check(pc.install), "");
        const std::string unsaved = pc.install + ".unsaved-";
        if (make_room) {
            EXPECT_EQ(end.status, 0) << end.err;
            EXPECT_EQ(end.err, "");
            const test::floppy_pc seen = contents(pc);
            EXPECT_EQ(test::check_disks(seen, 2, "", updates::added), "");
            EXPECT_EQ(test::check_install_disk(seen, true), "");
            EXPECT_EQ(test::run_floppy(pc, "Esc").names, std::vector<std::string>{"start switch"});
            continue;
        }
        EXPECT_EQ(end.status, 4) << end.err;
        EXPECT_NE(end.err.find(pc.install + ": this run's changes could not be written into the "
                                            "image (cannot write a copy beside it: No space left"),
                  std::string::npos)
            << end.err;
        EXPECT_NE(end.err.find(unsaved), std::string::npos) << end.err;
        EXPECT_NE(end.err.find(": rolled back a run that did not finish"), std::string::npos)
            << end.err;
        EXPECT_EQ(test::read_file(pc.install), before);
        EXPECT_EQ(test::check_disks(pc, 1, "", updates::none), "");
        EXPECT_EQ(test::run_floppy(pc, "Esc").names, std::vector<std::string>{"start install"});
    }
}

// Each image a run cannot use stops it before it starts, with one line naming the file and
// what is wrong with it.
TEST(ImageRefusals, OneLineNamesTheFileAndTheReason) {
    test::temp_dir dir;
    const std::string good = dir / "good.img";
    test::pack_image(good, "", 720);
    struct edit {
        std::size_t at;
        std::string bytes;
    };
    // good.img with bytes written over.
    const auto spoiled = [&](const std::string &name, const std::vector<edit> &edits) {
        std::string image = test::read_file(good);
        for (const edit &e : edits) image.replace(e.at, e.bytes.size(), e.bytes);
        test::write_file(dir / name, image);
        return dir / name;
    };
    constexpr std::size_t fat1 = 512;
    constexpr std::size_t fat2 = 512 + 3 * 512;          // a 720K floppy's FATs take 3 sectors each
    const std::string off_disk = "\xF9\xFF\xFF\xFF\x07"; // cluster 2 leads to 7FFh
    // Two files whose chains cross: the second starts at the first's cluster.
    test::write_file(dir / "two/A.TXT", "first");
    test::write_file(dir / "two/B.TXT", "second");
    const std::string crossed = dir / "crossed.img";
    test::pack_image(crossed, dir / "two", 720);
    {
        std::string image = test::read_file(crossed);
        const std::size_t root = 512 * 7; // a 720K floppy: a boot sector and two FATs of 3
        image.replace(root + 32 + 26, 2, image.substr(root + 26, 2));
        test::write_file(crossed, image);
    }
    test::write_file(dir / "short.img", std::string(1000, '\0'));
    test::write_file(dir / "unreadable.img", test::read_file(good));
    test::set_mode(dir / "unreadable.img", 0200);
    const std::string locked = spoiled("locked.img", {});
    test::make_dir(dir / "shelf");
    test::write_file(dir / "shelf/kept.img", test::read_file(good));
    test::set_mode(dir / "shelf", 0555);
    const int lock = ::open((dir / ".locked.img.kzp-lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    struct refusal {
        std::vector<std::string> options;
        std::string message; // what the one line holds after "kzp: "
    };
    const refusal cases[] = {
        {{"--floppy", "A:" + dir / "short.img"},
         "--floppy: " + dir / "short.img: size 1000 is no floppy's"},
        {{"--floppy", "A:" + spoiled("old.img", {{0, std::string(3, '\0')}})},
         "old.img: no BIOS parameter block (an image from before DOS 2?) (drive A:)"},
        {{"--floppy", "A:" + spoiled("track.img", {{24, "\x12"}})},
         "track.img: its BIOS parameter block does not describe a 720K floppy"},
        {{"--floppy", "A:" + spoiled("fats.img", {{fat2 + 1, std::string(1, '\0')}})},
         "fats.img: damaged FAT: its two copies differ"},
        {{"--floppy", "A:" + spoiled("media.img", {{fat1, "\xF0"}, {fat2, "\xF0"}})},
         "media.img: damaged FAT: it does not start with the media byte"},
        {{"--floppy", "A:" + spoiled("off.img", {{fat1, off_disk}, {fat2, off_disk}})},
         "off.img: damaged FAT: cluster 2 leads off the disk"},
        {{"--floppy", "A:" + crossed}, "crossed.img: damaged file system (fsck.fat -n: /A.TXT"},
        {{"--floppy", "A:" + dir / "unreadable.img"}, "unreadable.img: cannot be read"},
        {{"--floppy", "A:" + locked}, "locked.img: in use by another run"},
        {{"--floppy", "A:" + good + "," + good},
         "good.img: the same image is given twice (drive A:)"},
        {{"--floppy", "A:" + dir / "shelf/kept.img"},
         "kept.img: its folder is not writable, so it cannot be replaced (give it with "
         "--protect)"},
        {{"--fixed", "C:" + good},
         "--fixed: not a directory (hard-disk images are not supported): " + good + " (drive C:)"},
        {{"--floppy", "A:" + good, "--cluster", "A:1=512"},
         "--cluster: " + good + " is an image; its clusters are its own (drive A:)"},
    };
    for (const refusal &c : cases) {
        SCOPED_TRACE(c.options.back());
        std::vector<std::string> options = c.options;
        options.insert(options.end(), {"--keys", ""});
        const test::run_result r = test::run(test::kzp_binary(), options);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.find("kzp: --"), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_TRUE(r.screens.empty());
    }
    close(lock);
    test::set_mode(dir / "shelf", 0755);
    // None of them was touched, nor anything made beside them but lock files.
    EXPECT_EQ(test::read_file(locked), test::read_file(good));
    for (const std::string &name : test::list_dir(dir.path()))
        EXPECT_EQ(name.find(".kzp~"), std::string::npos) << name;
}

} // namespace

namespace {

// A run that does not end well (its keys run out at the installation disk's prompt) puts back
// the game disks' images that it had already written, as it puts back folders.
TEST_P(ImageDisks, ARunThatDoesNotEndWellPutsTheImagesBack) {
    test::temp_dir dir;
    const test::floppy_pc pc = test::as_images(test::make_floppy_pc(dir.path(), kzp35()));
    std::vector<std::string> before;
    for (const std::string &g : pc.games) before.push_back(test::read_file(g));
    std::string keys = "Enter";
    for (std::size_t i = 0; i < pc.games.size(); ++i)
        keys += " " + test::give_game(static_cast<int>(i));
    std::vector<std::string> options = pc.options();
    options.insert(options.end(), {"--keys", keys});
    const test::run_result r =
        test::run(kzp35() ? test::kzp35_binary() : test::kzp_binary(), options);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("rolled back"), std::string::npos) << r.err;
    for (std::size_t i = 0; i < pc.games.size(); ++i)
        EXPECT_EQ(test::read_file(pc.games[i]), before[i]) << pc.games[i];
    expect_clean(pc);
}

// imgmount's images are the disks of the floppy drive, the first in it, as --floppy makes them.
TEST_P(ImageDisks, ADosboxConfigurationMountsTheImages) {
    test::temp_dir dir;
    const test::floppy_pc pc = test::as_images(test::make_floppy_pc(dir.path(), kzp35()));
    std::string line = "imgmount a";
    for (const std::string &disk : {pc.install, pc.games[0]}) line += " \"" + disk + "\"";
    for (std::size_t i = 1; i < pc.games.size(); ++i) line += " " + pc.games[i];
    test::temp_dir conf;
    test::write_file(conf / "dosbox.conf",
                     "[autoexec]\n# the game disks\n" + line + " -t floppy\na:\n");
    const test::floppy_run run =
        test::run_floppy(kzp35(), {"--dosbox", conf / "dosbox.conf"}, test::install_keys(pc));
    EXPECT_EQ(run.names, test::install_names(pc));
    expect_clean(pc);
    const test::floppy_pc seen = contents(pc);
    EXPECT_EQ(test::check_disks(seen, 2, "", updates::added), "");
    EXPECT_EQ(test::check_install_disk(seen, true), "");
}

} // namespace
