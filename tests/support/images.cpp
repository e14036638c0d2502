/*
 * Makes, fills, checks and reads back floppy images by running mtools and fsck.fat as child
 * processes. Commands run only for their effect go through one helper that turns a nonzero exit
 * into a test failure, while those whose output matters send it to a file in a temporary folder.
 * The conversions between folder disks and image disks work on a copy of the floppy_pc and rewrite
 * the disk paths in it.
 */
#include "tests/support/images.h"
#include "tests/support/files.h"
#include "tests/support/spawn.h"
#include "tests/support/tree.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace test {

namespace {

// Runs an mtools command; the test fails when it does.
void mtool(const std::vector<std::string> &argv) {
    // Standard error goes to a file so that a failure can quote it. EXPECT lets the caller carry
    // on afterwards.
    temp_dir out;
    child_io io;
    io.err = out / "err";
    const int status = run_to_end(argv, io);
    EXPECT_EQ(status, 0) << argv[0] << ": " << read_file(io.err);
}

std::string name_of(const std::string &path) {
    return std::filesystem::path(path).filename().string();
}

} // namespace

void pack_image(const std::string &image, const std::string &dir, int kb) {
    std::filesystem::remove(image);
    mtool({"mformat", "-C", "-f", std::to_string(kb), "-i", image, "::"});
    if (dir.empty()) return;
    std::vector<std::string> argv = {"mcopy", "-s", "-m", "-i", image};
    for (const std::string &name : list_dir(dir)) argv.push_back(dir + "/" + name);
    argv.push_back("::/");
    // Five fixed words and "::/" make six, so a longer list means the folder held something; with
    // an empty folder mcopy would have no source.
    if (argv.size() > 6) mtool(argv);
}

void unpack_image(const std::string &image, const std::string &dir) {
    make_dir(dir);
    mtool({"mcopy", "-s", "-n", "-m", "-i", image, "::/*", dir + "/"});
}

std::map<std::string, std::string> image_snapshot(const std::string &image) {
    temp_dir dir;
    unpack_image(image, dir / "disk");
    return snapshot(dir / "disk");
}

std::string image_check(const std::string &image) {
    temp_dir out;
    child_io io;
    io.out = out / "out";
    const int status = run_to_end({"fsck.fat", "-n", image}, io);
    return status == 0 ? "" : "fsck.fat -n: " + std::to_string(status) + ": " + read_file(io.out);
}

std::int64_t image_free_bytes(const std::string &image) {
    temp_dir out;
    child_io io;
    io.out = out / "out";
    EXPECT_EQ(run_to_end({"mdir", "-i", image, "::"}, io), 0);
    const std::string text = read_file(io.out);
    const auto end = text.find(" bytes free");
    // A line such as "1 457 664 bytes free" gives 1457664: the digits between the preceding
    // newline and the phrase are joined, whatever separates them. No digits gives -1.
    const auto start = text.rfind('\n', end);
    std::string digits;
    for (char c : text.substr(start + 1, end - start - 1))
        if (c >= '0' && c <= '9') digits += c;
    return digits.empty() ? -1 : std::stoll(digits);
}

void put_in_image(const std::string &image, const std::string &path, const std::string &bytes) {
    temp_dir dir;
    write_file(dir / "file", bytes);
    mtool({"mcopy", "-o", "-i", image, dir / "file", "::/" + path});
}

floppy_pc as_images(const floppy_pc &pc, bool install_too) {
    floppy_pc images = pc;
    // These point into the copy, so pc keeps its folder names.
    std::vector<std::string *> disks;
    if (install_too) disks.push_back(&images.install);
    for (std::string &g : images.games) disks.push_back(&g);
    for (std::string *disk : disks) {
        // The order matters: the folder is packed before it is removed, and its name changes last
        // because both steps use it.
        pack_image(*disk + ".img", *disk);
        std::filesystem::remove_all(*disk);
        *disk += ".img";
    }
    return images;
}

floppy_pc unpacked(const floppy_pc &pc, const std::string &root) {
    floppy_pc dirs = pc;
    std::vector<std::string *> disks = {&dirs.install};
    for (std::string &g : dirs.games) disks.push_back(&g);
    for (std::string *disk : disks) {
        if (std::filesystem::is_directory(*disk)) continue;
        // The folder takes the image's file name, so disks need different names.
        const std::string dir = root + "/" + name_of(*disk);
        unpack_image(*disk, dir);
        *disk = dir;
    }
    return dirs;
}

std::string leftovers(const floppy_pc &pc) {
    std::vector<std::string> expected;
    for (const std::string &disk : pc.games) expected.push_back(name_of(disk));
    expected.push_back(name_of(pc.install));
    std::string found;
    for (const std::string &name :
         list_dir(std::filesystem::path(pc.install).parent_path().string())) {
        bool known = false;
        // For install.img, both "install.img" and ".install.img.kzp-lock" are expected.
        for (const std::string &e : expected)
            known = known || name == e || name == "." + e + ".kzp-lock";
        if (!known) found += name + " ";
    }
    return found;
}

} // namespace test
