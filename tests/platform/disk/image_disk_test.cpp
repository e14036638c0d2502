// Image disks inside the test process: the files of an image as DOS sees them (long names by
// their short ones), the status line, the image's own free space and its directories' room,
// what a disk change writes into it, and changes an image cannot take.
#include "platform/backends/status_line.h"
#include "platform/dos/drive_table.h"
#include "platform/disk/image_disk.h"
#include "tests/support/dos_calls.h"
#include "tests/support/files.h"
#include "tests/support/images.h"
#include "tests/support/mounts.h"
#include "tests/support/test_pc.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ImageDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        test::write_file(dir / "disk/Long File Name.txt", "long");
        test::write_file(dir / "disk/SS2/TOP.DAT", "top");
        test::pack_image(first, dir / "disk", 720);
        test::pack_image(second, "", 360);
    }
    void TearDown() override { pc::end_images(); }
    // A 360K image in a folder of its own that is a small file system, so that fill_up can
    // leave it no room; false where no file system can be mounted.
    bool image_on_a_small_mount() {
        test::make_dir(shelf);
        test::pack_image(image, "", 360);
        mount = std::make_unique<test::own_mount>(shelf, test::mount_kind::tmpfs, 1024 * 1024);
        return mount->ok();
    }
    test::temp_dir dir;
    const std::string first = dir / "first.img";
    const std::string second = dir / "second.img";
    const std::string shelf = dir / "shelf";
    const std::string image = shelf + "/disk.img";
    std::unique_ptr<test::own_mount> mount;
};

TEST_F(ImageDisk, ALongNameIsSeenByItsShortName) {
    test::start_pc({"--floppy", "A:" + first + "," + second, "--keys", ""});
    EXPECT_EQ(test::dos_read_all("A:\\LONGFI~1.TXT"), "long");
    EXPECT_EQ(test::dos_read_all("A:\\SS2\\TOP.DAT"), "top");
    EXPECT_EQ(test::find_name("A:\\LONG*.*", 0x10), "LONGFI~1.TXT");
}

TEST_F(ImageDisk, TheStatusLineNamesTheImageInTheDrive) {
    test::start_pc({"--floppy", "A:" + first + "," + second, "--keys", ""});
    EXPECT_NE(pc::status_line_text(132).find("A: disk 1 of 2, first.img"), std::string::npos)
        << pc::status_line_text(132);
    ASSERT_TRUE(pc::change_disk(0, 1));
    EXPECT_NE(pc::status_line_text(132).find("A: disk 2 of 2, second.img"), std::string::npos)
        << pc::status_line_text(132);
}

// A folder that takes no new names (the owner's write bit, whoever runs the program) can hold
// write-protected images: their work is done among the host's temporary files, and nothing
// is made beside them.
TEST_F(ImageDisk, AProtectedImageInAFolderThatTakesNoNamesIsRead) {
    const std::string shelf = dir / "shelf";
    test::make_dir(shelf);
    std::filesystem::rename(first, shelf + "/first.img");
    test::set_mode(shelf, 0555);
    test::start_pc({"--floppy", "A:" + shelf + "/first.img", "--protect", "A:1", "--keys", ""});
    EXPECT_EQ(test::dos_read_all("A:\\SS2\\TOP.DAT"), "top");
    EXPECT_EQ(test::list_dir(shelf), std::vector<std::string>{"first.img"});
    EXPECT_EQ(pc::end_images(), "");
    test::set_mode(shelf, 0755);
    EXPECT_EQ(test::list_dir(shelf), std::vector<std::string>{"first.img"});
}

TEST_F(ImageDisk, FreeSpaceIsTheImagesOwn) {
    test::start_pc({"--floppy", "A:" + first + "," + second, "--keys", ""});
    struct row {
        int disk;
        std::uint16_t sectors_per_cluster, clusters, used;
    };
    // 720K and 360K floppies: 713 and 354 clusters of 1K. The first holds two files and SS2.
    for (const row &r : {row{0, 2, 713, 3}, row{1, 2, 354, 0}}) {
        ASSERT_TRUE(pc::change_disk(0, r.disk));
        const test::free_space f = test::free_space_of(1);
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(f.sectors_per_cluster, r.sectors_per_cluster);
        EXPECT_EQ(f.bytes_per_sector, 512);
        EXPECT_EQ(f.clusters, r.clusters);
        EXPECT_EQ(f.free_clusters, r.clusters - r.used);
    }
}

// The PC's own query of a directory's room for new names: the names left in the clusters it
// has and the names a cluster more gives it, as the image's FAT counts them; a root's size is
// fixed, and a folder disk's directories cost nothing.
TEST_F(ImageDisk, TheRoomOfADirectoryIsWhatItsClustersHold) {
    test::temp_dir folder;
    test::start_pc(
        {"--floppy", "A:" + first + "," + second, "--fixed", "C:" + folder.path(), "--keys", ""});
    struct room {
        bool ok;
        std::uint16_t ax, bx;
        bool operator==(const room &) const = default;
    };
    const auto room_of = [](const std::string &path) {
        room r{};
        r.ok = pc::pc_dir_room(path.c_str(), &r.ax, &r.bx);
        return r;
    };
    // 720K: 112 root entries, two taken by the long name's parts; SS2 a cluster of 32.
    EXPECT_EQ(room_of("A:\\"), (room{true, 108, 0}));
    EXPECT_EQ(room_of("A:\\SS2"), (room{true, 29, 32}));
    EXPECT_EQ(room_of("\\SS2"), (room{true, 29, 32}));
    EXPECT_EQ(test::dos_write_new("A:\\SS2\\NEW.TXT", "new"), 0);
    EXPECT_EQ(room_of("A:\\SS2"), (room{true, 28, 32}));
    EXPECT_EQ(test::mkdir_error("A:\\SS2\\SUB"), 0);
    EXPECT_EQ(room_of("A:\\SS2\\SUB"), (room{true, 30, 32}));
    EXPECT_EQ(test::delete_error("A:\\SS2\\NEW.TXT"), 0);
    EXPECT_EQ(room_of("A:\\SS2"), (room{true, 28, 32}));
    EXPECT_EQ(room_of("C:\\"), (room{true, 0xFFFF, 0}));
    EXPECT_EQ(room_of("A:\\NONE"), (room{false, 3, 0}));
    ASSERT_TRUE(pc::change_disk(0, -1));
    EXPECT_EQ(room_of("A:\\"), (room{false, 21, 0}));
}

// What the run changes reaches the image when the disk leaves the drive, not before; the
// image is replaced, never written in place.
TEST_F(ImageDisk, ADiskChangeWritesTheChangesIn) {
    test::start_pc({"--floppy", "A:" + first + "," + second, "--keys", ""});
    const std::string before = test::read_file(first);
    EXPECT_EQ(test::dos_write_new("A:\\NEW.TXT", "new"), 0);
    EXPECT_EQ(test::dos_write_new("A:\\LONGFI~1.TXT", "changed"), 0);
    EXPECT_EQ(test::mkdir_error("A:\\SS1"), 0);
    EXPECT_EQ(test::delete_error("A:\\SS2\\TOP.DAT"), 0);
    EXPECT_EQ(test::read_file(first), before);
    ASSERT_TRUE(pc::change_disk(0, 1));
    const std::map<std::string, std::string> expected = {
        {"LONGFI~1.TXT", "changed"}, {"NEW.TXT", "new"}, {"SS1/", ""}, {"SS2/", ""}};
    EXPECT_EQ(test::image_snapshot(first), expected);
    EXPECT_EQ(test::image_check(first), "");
    // Nothing changed on the second disk: it is left as it was.
    const std::string second_before = test::read_file(second);
    ASSERT_TRUE(pc::change_disk(0, 0));
    EXPECT_EQ(test::read_file(second), second_before);
}

// Entry names DOS cannot give (written into the image by some other tool) are not seen, nor
// what such a directory holds, and a disk change leaves them in the image as they were.
TEST_F(ImageDisk, NamesDosCannotGiveAreNotSeenAndStay) {
    test::write_file(dir / "odd/GOOD.TXT", "good");
    test::write_file(dir / "odd/BAD1.TXT", "bad");
    test::write_file(dir / "odd/BADDIR/IN.TXT", "in");
    const std::string odd = dir / "odd.img";
    test::pack_image(odd, dir / "odd", 720);
    std::string bytes = test::read_file(odd);
    for (const auto &[from, to] :
         {std::pair<std::string, std::string>{"BAD1    TXT", "A+B     TXT"},
          {"BADDIR     ", "D=1        "}}) {
        const auto at = bytes.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        bytes.replace(at, from.size(), to);
    }
    test::write_file(odd, bytes);
    ASSERT_EQ(test::image_check(odd), "");
    test::start_pc({"--floppy", "A:" + odd + "," + second, "--keys", ""});
    // What the work folder holds is what DOS sees.
    EXPECT_EQ(test::list_dir(pc::disk_root(pc::disk_in(0))), std::vector<std::string>{"GOOD.TXT"});
    EXPECT_EQ(test::dos_read_all("A:\\GOOD.TXT"), "good");
    EXPECT_EQ(test::dos_write_new("A:\\NEW.TXT", "new"), 0);
    ASSERT_TRUE(pc::change_disk(0, 1));
    const std::string after = test::read_file(odd);
    EXPECT_NE(after.find("A+B     TXT"), std::string::npos);
    EXPECT_NE(after.find("D=1        "), std::string::npos);
    EXPECT_NE(after.find("IN      TXT"), std::string::npos);
    EXPECT_EQ(test::image_check(odd), "");
}

// mtools's own look at a FAT takes the disk's last cluster for one past the end. The PC leaves
// that look out, so that a file whose chain leads into the last cluster (B.TXT, grown into the
// one cluster left) is written back as DOS would write it.
TEST_F(ImageDisk, AChainIntoTheLastClusterIsWrittenBack) {
    test::write_file(dir / "last/A.TXT", "a");
    test::write_file(dir / "last/B.TXT", "b");
    const std::string last = dir / "last.img";
    test::pack_image(last, dir / "last", 360);
    test::put_in_image(
        last, "FILLER.BIN",
        std::string(static_cast<std::size_t>(test::image_free_bytes(last) - 1024), 'x'));
    test::start_pc({"--floppy", "A:" + last, "--keys", ""});
    const std::string grown(2000, 'b');
    EXPECT_EQ(test::dos_write_new("A:\\B.TXT", grown), 0);
    EXPECT_EQ(test::free_space_of(1).free_clusters, 0);
    EXPECT_EQ(pc::end_images(), "");
    EXPECT_EQ(test::image_check(last), "");
    EXPECT_EQ(test::image_snapshot(last).at("B.TXT"), grown);
}

TEST_F(ImageDisk, AFullImageTakesNoMoreFilesNorDirectories) {
    test::put_in_image(second, "FILLER.BIN",
                       std::string(static_cast<std::size_t>(test::image_free_bytes(second)), 'x'));
    test::start_pc({"--floppy", "A:" + second, "--keys", ""});
    const std::string before = test::read_file(second);
    EXPECT_EQ(test::mkdir_error("A:\\SS1"), 5);
    const std::uint16_t handle = test::must_create("A:\\NEW.TXT");
    EXPECT_EQ(test::write_bytes(handle, std::string(100, 'x')), 0);
    test::close_handle(handle);
    EXPECT_EQ(pc::end_images(), "");
    EXPECT_EQ(test::image_check(second), "");
    const auto files = test::image_snapshot(second);
    EXPECT_EQ(files.count("NEW.TXT"), 1u);
    EXPECT_EQ(files.at("NEW.TXT"), "");
    EXPECT_NE(test::read_file(second), before);
}

} // namespace

namespace {

// A 360K floppy's root directory holds 112 names: with all of them taken, no new file or
// directory can be made there, as on DOS, while a file there can still be replaced.
TEST_F(ImageDisk, AFullRootDirectoryTakesNoNewName) {
    for (int i = 0; i < 112; ++i) test::write_file(dir / ("full/F" + std::to_string(i)), "x");
    const std::string full = dir / "full.img";
    test::pack_image(full, dir / "full", 360);
    test::start_pc({"--floppy", "A:" + full, "--keys", ""});
    EXPECT_EQ(test::dos_write_new("A:\\NEW.TXT", "new"), 5);
    EXPECT_EQ(test::mkdir_error("A:\\NEW"), 5);
    EXPECT_EQ(test::dos_write_new("A:\\F7", "replaced"), 0);
    EXPECT_EQ(pc::end_images(), "");
    EXPECT_EQ(test::image_check(full), "");
    const auto files = test::image_snapshot(full);
    EXPECT_EQ(files.size(), 112u);
    EXPECT_EQ(files.at("F7"), "replaced");
}

// A rename into a full root directory brings a name new to it, as a create does; one within
// the root or out of it takes no new entry there.
TEST_F(ImageDisk, AFullRootDirectoryTakesNoRenamedFileFromElsewhere) {
    for (int i = 0; i < 111; ++i) test::write_file(dir / ("full/F" + std::to_string(i)), "x");
    test::write_file(dir / "full/SUB/MOVE.TXT", "move");
    const std::string full = dir / "full.img";
    test::pack_image(full, dir / "full", 360);
    test::start_pc({"--floppy", "A:" + full, "--keys", ""});
    EXPECT_EQ(test::rename_error("A:\\SUB\\MOVE.TXT", "A:\\MOVE.TXT"), 5);
    EXPECT_EQ(test::rename_error("A:\\F1", "A:\\G1"), 0);
    EXPECT_EQ(test::rename_error("A:\\F2", "A:\\SUB\\F2"), 0);
    EXPECT_EQ(pc::end_images(), "");
    EXPECT_EQ(test::image_check(full), "");
    const auto files = test::image_snapshot(full);
    EXPECT_EQ(files.at("SUB/MOVE.TXT"), "move");
    EXPECT_EQ(files.at("G1"), "x");
    EXPECT_EQ(files.at("SUB/F2"), "x");
    EXPECT_EQ(files.count("F1") + files.count("F2") + files.count("MOVE.TXT"), 0u);
}

// A subdirectory of a 360K floppy takes 32 entries a cluster, "." and ".." among them; SUB's
// 30 names fill its one cluster (or 27 and a long name, whose two long-name parts take
// entries of their own, as DOS does not see them). A new name there (a file, even of no bytes, a
// directory, a file renamed in) makes it grow by a cluster, taken from the disk's room as the
// image's FAT will take it; where none is free, DOS refuses the name as on a full disk. A file
// there can still be replaced. The grown cluster holds 32 names more; a directory made there takes
// a cluster of its own besides. Whatever the PC took, the image takes and checks clean.
TEST_F(ImageDisk, ADirectoryFullToItsLastClusterGrowsOnlyIntoAFreeCluster) {
    struct row {
        int free;                 // clusters left free on the image
        bool long_name;           // SUB holds "Long File Name.txt" instead of three names
        std::uint16_t file;       // a new file in SUB
        int more_names;           // the new names SUB takes after it, all of no bytes
        std::uint16_t name_after; // the name after those
        std::uint16_t dir;        // a directory made in SUB, then
        std::uint16_t renamed;    // ROOT.TXT renamed into SUB, then
        std::uint16_t free_after; // the clusters 36h reports at the end
    };
    const row rows[] = {
        {0, false, 5, 0, 5, 5, 5, 0},
        {0, true, 5, 0, 5, 5, 5, 0},
        {1, false, 0, 31, 5, 5, 5, 0},
        {2, false, 0, 0, 0, 0, 0, 0},
    };
    for (const row &r : rows) {
        SCOPED_TRACE("free " + std::to_string(r.free) + (r.long_name ? ", a long name" : ""));
        test::temp_dir here;
        const int short_names = r.long_name ? 27 : 30;
        for (int i = 0; i < short_names; ++i)
            test::write_file(here / ("disk/SUB/F" + std::to_string(i)), "x");
        if (r.long_name) test::write_file(here / "disk/SUB/Long File Name.txt", "long");
        test::write_file(here / "disk/ROOT.TXT", "root");
        const std::string full = here / "full.img";
        test::pack_image(full, here / "disk", 360);
        const std::int64_t filler = test::image_free_bytes(full) - r.free * 1024;
        test::put_in_image(full, "FILLER.BIN", std::string(static_cast<std::size_t>(filler), 'x'));
        test::start_pc({"--floppy", "A:" + full, "--keys", ""});
        ASSERT_EQ(test::free_space_of(1).free_clusters, r.free);
        EXPECT_EQ(test::dos_write_new("A:\\SUB\\F7", "again"), 0);
        EXPECT_EQ(test::dos_write_new("A:\\SUB\\NEW.TXT", ""), r.file);
        for (int i = 0; i < r.more_names; ++i)
            ASSERT_EQ(test::dos_write_new("A:\\SUB\\N" + std::to_string(i), ""), 0) << i;
        EXPECT_EQ(test::dos_write_new("A:\\SUB\\LAST.TXT", ""), r.name_after);
        EXPECT_EQ(test::mkdir_error("A:\\SUB\\D"), r.dir);
        EXPECT_EQ(test::rename_error("A:\\ROOT.TXT", "A:\\SUB\\ROOT.TXT"), r.renamed);
        EXPECT_EQ(test::free_space_of(1).free_clusters, r.free_after);
        EXPECT_EQ(pc::end_images(), "");
        EXPECT_EQ(test::image_check(full), "");
        const auto files = test::image_snapshot(full);
        EXPECT_EQ(files.at("SUB/F7"), "again");
        EXPECT_EQ(files.count("SUB/NEW.TXT"), r.file == 0 ? 1u : 0u);
        EXPECT_EQ(files.count("SUB/D/"), r.dir == 0 ? 1u : 0u);
        EXPECT_EQ(files.count("SUB/ROOT.TXT"), r.renamed == 0 ? 1u : 0u);
        EXPECT_EQ(test::image_free_bytes(full), r.free_after * 1024);
    }
}

// When the changes cannot be written into the image (here its folder, a small file system of
// its own, has no room left for the changed copy), the image stays as it was, and the changed
// disk is kept beside it.
TEST_F(ImageDisk, ChangesAnImageCannotTakeAreKeptBesideIt) {
    if (!image_on_a_small_mount()) GTEST_SKIP() << mount->error();
    test::start_pc({"--floppy", "A:" + image, "--keys", ""});
    const std::string before = test::read_file(image);
    EXPECT_EQ(test::dos_write_new("A:\\NEW.TXT", "new"), 0);
    test::fill_up(shelf, "FILLER");
    const std::string message = pc::end_images();
    EXPECT_EQ(message.find(image + ": this run's changes could not be written into the image ("),
              0u)
        << message;
    EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    EXPECT_EQ(test::read_file(image), before);
    EXPECT_EQ(test::image_check(image), "");
    std::string kept;
    for (const std::string &name : test::list_dir(shelf))
        if (name.rfind("disk.img.unsaved-", 0) == 0) kept = shelf + "/" + name;
    ASSERT_NE(kept, "");
    EXPECT_NE(message.find(kept), std::string::npos) << message;
    EXPECT_EQ(test::read_file(kept + "/NEW.TXT"), "new");
}

// At the commit (DOS's 0Dh) an image that cannot take the run's changes is a write fault on
// its drive, raised through the interrupt 24h vector as DOS raises one while it writes out its
// buffers: each Retry writes it again, a give-up leaves it as it was, and once the image can
// take the changes, the commit writes them with no fault.
TEST_F(ImageDisk, AnImageTheCommitCannotWriteIsAWriteFaultOnItsDrive) {
    if (!image_on_a_small_mount()) GTEST_SKIP() << mount->error();
    test::start_pc({"--floppy", "A:" + second, "--floppy", "B:" + image, "--keys", ""});
    const std::string before = test::read_file(image);
    EXPECT_EQ(test::dos_write_new("B:\\NEW.TXT", "new"), 0);
    test::fill_up(shelf, "FILLER");
    test::hook_int24({pc::int24_retry});
    pc::dos_disk_reset();
    // The fault, Retry, the fault again, and the handler's Ignore once its answers ran out.
    ASSERT_EQ(test::int24.calls.size(), 2u);
    for (const pc::int24_regs &r : test::int24.calls) {
        EXPECT_EQ(r.al, 1); // drive B:
        EXPECT_EQ(r.di & 0xFF, 10);
        EXPECT_EQ(r.ah & 0x81, 0x01); // a disk error, writing
    }
    EXPECT_EQ(test::read_file(image), before);
    std::filesystem::remove(shelf + "/FILLER");
    test::hook_int24({});
    pc::dos_disk_reset();
    EXPECT_TRUE(test::int24.calls.empty());
    EXPECT_EQ(test::image_snapshot(image).at("NEW.TXT"), "new");
    EXPECT_EQ(test::image_check(image), "");
}

} // namespace
