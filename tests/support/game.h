// Scenario sets and the places they live, made of small files of our own, and checks that a
// set is where it should be, byte for byte.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace test {

// The 17 names of a scenario set in their order, the three file groups, the update files.
const std::vector<std::string> &set_names();
std::vector<std::string> group_names(int group); // group 1, 2 or 3
const std::vector<std::string> &update_names();

// The contents of set n (1 or 2): MNAME.DAT of set 1 is "TRAINING" and a NUL, of set 2 another
// name; TOP.DAT says whose scores it holds (a tag lets a test tell one score file from
// another); every other file names its set and itself, with some bytes that are not text.
std::string set_file(int set, const std::string &name, const std::string &top_tag = "");
void write_set(const std::string &dir, int set, const std::vector<std::string> &names,
               const std::string &top_tag = "");
// Empty when dir holds exactly these files of set n, else what differs.
std::string check_set(const std::string &dir, int set, const std::vector<std::string> &names,
                      const std::string &top_tag = "");
std::string update_file(const std::string &name);

// A floppy PC for a build: the installation disk (KZP.EXE or KZP35.EXE, \SS2 with set 2,
// \UPDATE, an empty \SS1) and the game disks holding set 1 (KZP: disks #2, #3, #4 with
// groups 1, 2, 3 and W0.WLD on #4; KZP35: disk #1 with group 1, disk #2 with groups 2 and 3).
struct floppy_pc {
    std::string install;            // the installation disk's folder
    std::vector<std::string> games; // the game disks' folders, by disk number order
    bool kzp35 = false;
    // "--floppy A:install,game..." with the installation disk in the drive.
    std::vector<std::string> options() const;
};
floppy_pc make_floppy_pc(const std::string &root, bool kzp35);

// A hard-disk PC: C:\BELKORA\Q37 with PS.EXE and set 1; an installation disk folder for A:
// (as above) and a source directory C:\KZP holding the program, set 2 and the update files.
struct hard_pc {
    std::string c;       // C:'s folder
    std::string game;    // C:\BELKORA\Q37
    std::string install; // the installation disk's folder
    std::string source;  // C:\KZP
    bool kzp35 = false;
};
hard_pc make_hard_pc(const std::string &root, bool kzp35);

} // namespace test
