// Floppy disk images for tests, made and read back with mtools: a folder packed into a new
// image, an image unpacked into a folder, fsck.fat's verdict, and floppy PCs whose disks are
// images.
#pragma once

#include "tests/support/game.h"

#include <map>
#include <string>

namespace test {

// A new image of kb kilobytes (360, 720, 1200, 1440, 2880) made with mformat, holding what
// the folder dir holds, when given.
void pack_image(const std::string &image, const std::string &dir = "", int kb = 1440);
// What the image holds, unpacked with mcopy into the folder dir (made).
void unpack_image(const std::string &image, const std::string &dir);
// Every file and folder of the image, as test::snapshot gives them for a folder.
std::map<std::string, std::string> image_snapshot(const std::string &image);
// Empty when fsck.fat -n finds the image clean, else what it says.
std::string image_check(const std::string &image);
// The bytes free on the image, as mdir counts them.
std::int64_t image_free_bytes(const std::string &image);
// Moves the file NAME.EXT of the image's root (of one cluster at most) to a new cluster, as a
// DOS emulator that overwrites a file may: the old cluster is left taken by no file, a lost
// cluster, which fsck.fat reports and would reclaim.
void lose_a_cluster(const std::string &image, const std::string &name);
// Writes a file into the image with mcopy (the path inside is "DIR/NAME.EXT").
void put_in_image(const std::string &image, const std::string &path, const std::string &bytes);

// The floppy PC with each disk packed into an image beside its folder ("install.img",
// "game2.img", ...), the folders removed; the installation disk stays a folder when
// install_too is false.
floppy_pc as_images(const floppy_pc &pc, bool install_too = true);
// The images of pc unpacked into folders under root: the same PC as folders, to check (a
// disk that is a folder already stays as it is).
floppy_pc unpacked(const floppy_pc &pc, const std::string &root);
// The names beside an image that are not the image, its lock file or another disk's.
std::string leftovers(const floppy_pc &pc);

} // namespace test
