/*
 * Makes the small files that stand for scenario sets and lays them out as folders for a floppy PC
 * or a hard-disk PC. A set file's bytes depend on its name, its set and, for TOP.DAT, a tag;
 * write_set and check_set both get them from set_file, so no reference copy is needed. The two
 * make functions build below the root they are given and return the paths that runs and checks
 * then use.
 */
#include "tests/support/game.h"

#include "tests/support/files.h"

namespace test {

const std::vector<std::string> &set_names() {
    static const std::vector<std::string> names = {
        "TOP.DAT", "MNAME.DAT", "S0.SSS", "S1.SSS",      "S2.SSS",      "S3.SSS",
        "S4.SSS",  "S5.SSS",    "S6.SSS", "TRRPCK2.GI",  "TRRPCK3.GI",  "W2.WLD",
        "W3.WLD",  "W4.WLD",    "W6.WLD", "TRRPCK2.TBL", "TRRPCK3.TBL",
    };
    return names;
}

std::vector<std::string> group_names(int group) {
    const auto &all = set_names();
    // Half-open index ranges into set_names: 0 to 2, 2 to 11 and 11 to 17, so 2, 9 and 6 names.
    // Reordering set_names would move files between groups.
    const int first = group == 1 ? 0 : group == 2 ? 2 : 11;
    const int last = group == 1 ? 2 : group == 2 ? 11 : 17;
    return std::vector<std::string>(all.begin() + first, all.begin() + last);
}

const std::vector<std::string> &update_names() {
    static const std::vector<std::string> names = {"TRRPCK4.GI", "TRRPCK4.TBL", "KZP.EXE"};
    return names;
}

std::string set_file(int set, const std::string &name, const std::string &top_tag) {
    // The explicit lengths keep the closing NUL: 8 letters and a NUL make 9, 7 and a NUL make 8. A
    // plain literal would stop before it.
    if (name == "MNAME.DAT")
        return set == 1 ? std::string("TRAINING\0", 9) : std::string("SPECOPS\0", 8);
    if (name == "TOP.DAT") return "top scores of set " + std::to_string(set) + top_tag + "\n";
    std::string body = "set " + std::to_string(set) + " " + name + "\n";
    // The first byte is a NUL, so without the length of 4 nothing would be appended.
    body += std::string("\0\x01\xFE\xFF", 4);
    return body;
}

void write_set(const std::string &dir, int set, const std::vector<std::string> &names,
               const std::string &top_tag) {
    make_dir(dir);
    for (const std::string &n : names) write_file(dir + "/" + n, set_file(set, n, top_tag));
}

std::string check_set(const std::string &dir, int set, const std::vector<std::string> &names,
                      const std::string &top_tag) {
    std::string problems;
    // The "<missing>" of read_file tells an absent file from a changed one. Files not in names are
    // not looked at, so callers compare the folder listing as well.
    for (const std::string &n : names) {
        const std::string got = read_file(dir + "/" + n);
        if (got != set_file(set, n, top_tag))
            problems += dir + "/" + n + ": " + (got == "<missing>" ? "missing" : "differs") + "\n";
    }
    return problems;
}

std::string update_file(const std::string &name) {
    return "update file " + name + "\n";
}

std::vector<std::string> floppy_pc::options() const {
    // Gives "A:root/install,root/game2,..."; the installation disk has to come first, as
    // give_install and give_game number the disks by this order.
    std::string spec = "A:" + install;
    for (const std::string &g : games) spec += "," + g;
    return {"--floppy", spec};
}

namespace {

void make_install_disk(const std::string &dir, bool kzp35) {
    make_dir(dir + "/SS1");
    write_file(dir + (kzp35 ? "/KZP35.EXE" : "/KZP.EXE"), "program file\n");
    write_set(dir + "/SS2", 2, set_names());
    for (const std::string &u : update_names()) write_file(dir + "/UPDATE/" + u, update_file(u));
}

} // namespace

floppy_pc make_floppy_pc(const std::string &root, bool kzp35) {
    floppy_pc pc;
    pc.kzp35 = kzp35;
    pc.install = root + "/install";
    make_install_disk(pc.install, kzp35);
    if (kzp35) {
        pc.games = {root + "/game1", root + "/game2"};
        write_set(pc.games[0], 1, group_names(1));
        write_set(pc.games[1], 1, group_names(2));
        write_set(pc.games[1], 1, group_names(3));
    } else {
        pc.games = {root + "/game2", root + "/game3", root + "/game4"};
        write_set(pc.games[0], 1, group_names(1));
        write_set(pc.games[1], 1, group_names(2));
        write_set(pc.games[2], 1, group_names(3));
        write_file(pc.games[2] + "/W0.WLD", "world zero\n");
    }
    return pc;
}

hard_pc make_hard_pc(const std::string &root, bool kzp35) {
    hard_pc pc;
    pc.kzp35 = kzp35;
    pc.c = root + "/c";
    pc.game = pc.c + "/BELKORA/Q37";
    pc.install = root + "/install";
    pc.source = pc.c + "/KZP";
    write_set(pc.game, 1, set_names());
    write_file(pc.game + "/PS.EXE", "game program\n");
    make_install_disk(pc.install, kzp35);
    write_set(pc.source, 2, set_names());
    // Has to come before the program file is written: in the KZP build both steps write KZP.EXE,
    // and the later text is the one that must remain.
    for (const std::string &u : update_names()) write_file(pc.source + "/" + u, update_file(u));
    // In the KZP build the program file is the third update file itself.
    write_file(pc.source + (kzp35 ? "/KZP35.EXE" : "/KZP.EXE"), "program file\n");
    return pc;
}

} // namespace test
