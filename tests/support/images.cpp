/*
 * Makes, reads and alters FAT floppy images by running mtools and fsck.fat as child processes.
 * lose_a_cluster instead edits the image's bytes, as it needs a state that copying files would not
 * give. as_images and unpacked convert a whole floppy PC between folders and images, so the checks
 * written for folders also serve for images.
 */
#include "tests/support/images.h"

#include "tests/support/files.h"
#include "tests/support/spawn.h"
#include "tests/support/tree.h"
#include <algorithm>
#include <cstdint>

#include <filesystem>
#include <gtest/gtest.h>

namespace test {

namespace {

// An mtools command without mtools's own look at the FAT, as the PC runs it: that look
// refuses a chain that leads into the disk's last cluster, which DOS and fsck.fat take.
std::vector<std::string> unchecked(const std::vector<std::string> &argv) {
    std::vector<std::string> with = {"env", "MTOOLS_SKIP_CHECK=1"};
    with.insert(with.end(), argv.begin(), argv.end());
    return with;
}

// Runs an mtools command; the test fails when it does.
void mtool(const std::vector<std::string> &argv) {
    // The messages go to a temporary file, read back for the failure text. The failure is not
    // fatal, so the caller carries on after it.
    temp_dir out;
    child_io io;
    io.err = out / "err";
    const int status = run_to_end(unchecked(argv), io);
    EXPECT_EQ(status, 0) << argv[0] << ": " << read_file(io.err);
}

std::string name_of(const std::string &path) {
    return std::filesystem::path(path).filename().string();
}

} // namespace

// Any old image is removed first, so nothing of it survives into the new one.
void pack_image(const std::string &image, const std::string &dir, int kb) {
    std::filesystem::remove(image);
    mtool({"mformat", "-C", "-f", std::to_string(kb), "-i", image, "::"});
    if (dir.empty()) return;
    std::vector<std::string> argv = {"mcopy", "-s", "-m", "-i", image};
    for (const std::string &name : list_dir(dir)) argv.push_back(dir + "/" + name);
    argv.push_back("::/");
    // Five leading words and the target make six, so a longer list has at least one file. An empty
    // folder leaves the image freshly formatted.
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

// The -n option keeps fsck.fat from writing, so a check leaves the image as it was.
std::string image_check(const std::string &image) {
    temp_dir out;
    child_io io;
    io.out = out / "out";
    const int status = run_to_end({"fsck.fat", "-n", image}, io);
    return status == 0 ? "" : "fsck.fat -n: " + std::to_string(status) + ": " + read_file(io.out);
}

namespace {

// Reads a little-endian number from its highest byte down: the bytes 00 02 give 0x0200, or 512.
// The cast to an unsigned byte keeps a char of 0x80 or more from being sign-extended into the
// result.
std::uint32_t little(const std::string &b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// FAT12 entry n of the FAT at fat, read or written.
std::uint32_t fat12(const std::string &b, std::size_t fat, std::uint32_t n) {
    // Two entries share three bytes, so entry n starts at byte n * 3 / 2. Entry 2 is the low 12
    // bits of the pair at byte 3, entry 3 the high 12 bits of the pair at byte 4.
    const std::uint32_t pair = little(b, fat + n * 3 / 2, 2);
    return n % 2 == 0 ? pair & 0xFFF : pair >> 4;
}

void set_fat12(std::string &b, std::size_t fat, std::uint32_t n, std::uint32_t value) {
    // The pair also holds four bits of the neighbouring entry, which the mask keeps. The value
    // must fit in 12 bits.
    const std::size_t at = fat + n * 3 / 2;
    std::uint32_t pair = little(b, at, 2);
    pair = n % 2 == 0 ? (pair & 0xF000) | value : (pair & 0x000F) | value << 4;
    b[at] = static_cast<char>(pair & 0xFF);
    b[at + 1] = static_cast<char>(pair >> 8);
}

} // namespace

void lose_a_cluster(const std::string &image, const std::string &name) {
    std::string b = read_file(image);
    // The layout comes from the boot sector. On a 1440 KB disk, 1 reserved sector and 2 FATs of 9
    // put the root at 19 * 512 = 9728, and its 224 entries of 32 bytes put the data at 16896.
    const std::uint32_t sector = little(b, 11, 2);
    const std::uint32_t per_cluster = static_cast<std::uint8_t>(b[13]);
    const std::uint32_t reserved = little(b, 14, 2);
    const std::uint32_t fats = static_cast<std::uint8_t>(b[16]);
    const std::uint32_t root_entries = little(b, 17, 2);
    const std::uint32_t per_fat = little(b, 22, 2);
    const std::size_t root = (reserved + fats * per_fat) * sector;
    const std::size_t data = root + root_entries * 32;
    const std::size_t cluster_bytes = per_cluster * sector;
    // Cluster numbers start at 2, so cluster 2 lies at the very start of the data area.
    const auto cluster_at = [&](std::uint32_t n) { return data + (n - 2) * cluster_bytes; };
    // A directory entry stores the name padded with spaces and without its dot: "TOP.DAT" becomes
    // "TOP", five spaces, "DAT". The comparison is byte for byte, so the name must be given in
    // capitals.
    std::string entry_name(11, ' ');
    const auto dot = name.find('.');
    entry_name.replace(0, std::min<std::size_t>(dot, 8), name.substr(0, dot));
    if (dot != std::string::npos)
        entry_name.replace(8, name.size() - dot - 1, name.substr(dot + 1));
    for (std::size_t e = root; e < data; e += 32) {
        if (b.compare(e, 11, entry_name) != 0) continue;
        const std::uint32_t old_cluster = little(b, e + 26, 2);
        // A FAT entry of 0 marks a free cluster. The image needs at least one.
        std::uint32_t free = 2;
        while (fat12(b, reserved * sector, free) != 0) ++free;
        b.replace(cluster_at(free), cluster_bytes,
                  b.substr(cluster_at(old_cluster), cluster_bytes));
        // Each copy of the FAT gets the end-of-chain mark, so the copies stay equal. The old
        // cluster's entry is left as it was, which is what makes that cluster lost.
        for (std::uint32_t f = 0; f < fats; ++f)
            set_fat12(b, (reserved + f * per_fat) * sector, free, 0xFFF);
        // Bytes 26 and 27 of the entry hold the file's first cluster, so from here on the file is
        // read from its copy.
        b[e + 26] = static_cast<char>(free & 0xFF);
        b[e + 27] = static_cast<char>(free >> 8);
        write_file(image, b);
        return;
    }
    ADD_FAILURE() << name << " is not in the root of " << image;
}

std::int64_t image_free_bytes(const std::string &image) {
    temp_dir out;
    child_io io;
    io.out = out / "out";
    EXPECT_EQ(run_to_end(unchecked({"mdir", "-i", image, "::"}), io), 0);
    const std::string text = read_file(io.out);
    // The total may be printed in groups, as in "1 457 664 bytes free", so the digits of that line
    // are gathered into 1457664. A line without digits gives -1.
    const auto end = text.find(" bytes free");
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
    // The pointers lead into this copy, so the result gets the new paths. The caller's pc still
    // names the folders, which are gone afterwards.
    floppy_pc images = pc;
    std::vector<std::string *> disks;
    if (install_too) disks.push_back(&images.install);
    for (std::string &g : images.games) disks.push_back(&g);
    for (std::string *disk : disks) {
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
        // The folder keeps the image's whole name, such as "game2.img", so root must not be the
        // folder that holds the images.
        const std::string dir = root + "/" + name_of(*disk);
        unpack_image(*disk, dir);
        *disk = dir;
    }
    return dirs;
}

// Looks in the installation disk's parent folder, so the disks are expected side by side there.
// For "game2.img" the lock file let through is ".game2.img.kzp-lock"; other names are returned,
// each followed by a space.
std::string leftovers(const floppy_pc &pc) {
    std::vector<std::string> expected;
    for (const std::string &disk : pc.games) expected.push_back(name_of(disk));
    expected.push_back(name_of(pc.install));
    std::string found;
    for (const std::string &name :
         list_dir(std::filesystem::path(pc.install).parent_path().string())) {
        bool known = false;
        for (const std::string &e : expected)
            known = known || name == e || name == "." + e + ".kzp-lock";
        if (!known) found += name + " ";
    }
    return found;
}

} // namespace test
