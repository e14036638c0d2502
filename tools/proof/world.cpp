/*
 * Builds the disks an operation starts from and judges afterwards whether both scenario sets
 * survived it. make_world writes the files and lists every place a set may stand in; the later
 * checks walk that same list, so a folder left out of it is never searched. tops_before has to run
 * before the program does, because it records from the files which sets are whole and which
 * TOP.DAT contents are acceptable. check_invariant then reads the disks again and compares them
 * with that record.
 */
#include "tools/proof/world.h"

#include "tests/support/files.h"

namespace proof {

namespace {

const std::vector<std::string> &all() {
    return test::set_names();
}

// A file of a place as DOS finds it: its name in any case.
std::string read_dos_file(const std::string &dir, const std::string &name) {
    // The exact name is tried first, and the directory is scanned only if that fails. The scan
    // upper-cases the host names but not the wanted one, so callers must pass it in upper case:
    // "TOP.DAT" finds "top.dat".
    const std::string exact = test::read_file(dir + "/" + name);
    if (exact != "<missing>") return exact;
    for (const std::string &host : test::list_dir(dir)) {
        std::string upper = host;
        for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (upper == name) return test::read_file(dir + "/" + host);
    }
    return "<missing>";
}

std::vector<std::string> groups_2_and_3() {
    std::vector<std::string> names = test::group_names(2);
    for (const std::string &n : test::group_names(3)) names.push_back(n);
    return names;
}

// The set on the game floppies after a finished install: set 2 with its updates.
void put_set2_on_floppies(const test::floppy_pc &pc, const std::string &tag) {
    const auto &g = pc.games;
    test::write_set(g[0], 2, test::group_names(1), tag);
    // With kzp35 groups 2 and 3 share the second disk, so both update files go there. Otherwise
    // each group has its own disk and the two update files are split between them.
    if (pc.kzp35) {
        test::write_set(g[1], 2, groups_2_and_3());
        test::write_file(g[1] + "/TRRPCK4.GI", test::update_file("TRRPCK4.GI"));
        test::write_file(g[1] + "/TRRPCK4.TBL", test::update_file("TRRPCK4.TBL"));
    } else {
        test::write_set(g[1], 2, test::group_names(2));
        test::write_set(g[2], 2, test::group_names(3));
        test::write_file(g[1] + "/TRRPCK4.GI", test::update_file("TRRPCK4.GI"));
        test::write_file(g[2] + "/TRRPCK4.TBL", test::update_file("TRRPCK4.TBL"));
    }
}

// Stops at the first name that fails and leaves the reason in why, which is untouched on success.
// TOP.DAT may match any content in tops, since scores change with play; every other name must
// equal the set's file byte for byte. Files outside the place's list are ignored.
bool complete(const place &p, int set, const std::set<std::string> &tops, std::string &why) {
    for (const auto &[dir, names] : p.parts) {
        for (const std::string &n : names) {
            const std::string got = read_dos_file(dir, n);
            if (n == "TOP.DAT") {
                if (tops.count(got) == 0) {
                    why = n + (got == "<missing>" ? " missing" : " not a TOP.DAT of this set");
                    return false;
                }
            } else if (got != test::set_file(set, n)) {
                why = n + (got == "<missing>" ? " missing" : " differs");
                return false;
            }
        }
    }
    return true;
}

// Every TOP.DAT a set of ours can have, with any tag: what stands in the place.
std::string top_in(const place &p) {
    for (const auto &[dir, names] : p.parts)
        for (const std::string &n : names)
            if (n == "TOP.DAT") return read_dos_file(dir, n);
    return "<missing>";
}

// The place's MNAME.DAT says it holds the set.
bool names_set(const place &p, int set) {
    for (const auto &[dir, names] : p.parts)
        for (const std::string &n : names)
            if (n == "MNAME.DAT") return read_dos_file(dir, n) == test::set_file(set, n);
    return false;
}

} // namespace

const char *operation_name(operation op) {
    switch (op) {
    case operation::floppy_install: return "floppy_install";
    case operation::hard_install_from_floppy: return "hard_install_from_floppy";
    case operation::hard_install_from_hard: return "hard_install_from_hard";
    case operation::floppy_switch: return "floppy_switch";
    case operation::hard_switch: return "hard_switch";
    }
    return "?";
}

std::vector<std::string> world::options() const {
    if (floppy) return floppies.options();
    if (op == operation::hard_install_from_floppy)
        return {"--floppy", "A:" + hard.install, "--fixed", "C:" + hard.c};
    return {"--fixed", "C:" + hard.c, "--cd", "C:\\KZP"};
}

// The installation disk adds one to the game disks. Zero means the drive has no disk to offer, and
// callers test for that before making an insert event.
int world::slots() const {
    if (floppy) return static_cast<int>(floppies.games.size()) + 1;
    return op == operation::hard_install_from_floppy ? 1 : 0;
}

int world::game_slot(int disk_number) const {
    // KZP: disks #2, #3, #4 in slots 2 to 4; KZP35: disks #1, #2 in slots 2 and 3.
    return kzp35 ? disk_number + 1 : disk_number;
}

world make_world(operation op, bool kzp35, const std::string &root) {
    world w;
    w.op = op;
    w.kzp35 = kzp35;
    w.root = root;
    w.floppy = op == operation::floppy_install || op == operation::floppy_switch;
    if (w.floppy) {
        w.floppies = test::make_floppy_pc(root, kzp35);
        const auto &g = w.floppies.games;
        place game{"game disks", {}};
        if (kzp35) {
            game.parts = {{g[0], test::group_names(1)}, {g[1], groups_2_and_3()}};
        } else {
            game.parts = {{g[0], test::group_names(1)},
                          {g[1], test::group_names(2)},
                          {g[2], test::group_names(3)}};
        }
        w.places = {game,
                    {"\\SS1", {{w.floppies.install + "/SS1", all()}}},
                    {"\\SS2", {{w.floppies.install + "/SS2", all()}}}};
        if (op == operation::floppy_install) {
            test::write_file(g[0] + "/TOP.DAT", test::set_file(1, "TOP.DAT", " played"));
        } else {
            // Set 2 then has two TOP.DATs, one tagged as played on the game disks and one as saved
            // in SS2. The tags let a check tell which copy it has found.
            put_set2_on_floppies(w.floppies, " played");
            test::write_set(w.floppies.install + "/SS1", 1, all(), " saved");
            test::write_file(w.floppies.install + "/SS2/TOP.DAT",
                             test::set_file(2, "TOP.DAT", " saved"));
        }
        return w;
    }
    w.hard = test::make_hard_pc(root, kzp35);
    // The last two places are marked as sources, so tops_before turns to them only for a set it
    // finds in none of the first three.
    w.places = {{"game directory", {{w.hard.game, all()}}},
                {"SS1", {{w.hard.game + "/SS1", all()}}},
                {"SS2", {{w.hard.game + "/SS2", all()}}},
                {"installation disk \\SS2", {{w.hard.install + "/SS2", all()}}, true},
                {"C:\\KZP", {{w.hard.source, all()}}, true}};
    if (op == operation::hard_switch) {
        test::write_set(w.hard.game, 2, all(), " played");
        test::write_set(w.hard.game + "/SS1", 1, all(), " saved");
        test::write_set(w.hard.game + "/SS2", 2, all(), " saved");
        for (const std::string &u : test::update_names())
            test::write_file(w.hard.game + "/" + u, test::update_file(u));
    } else {
        test::write_file(w.hard.game + "/TOP.DAT", test::set_file(1, "TOP.DAT", " played"));
    }
    return w;
}

top_versions tops_before(const world &w) {
    top_versions v;
    // The newest TOP.DAT of a set and the one kept before it stand beside the set's
    // MNAME.DAT where it lives, or in a place that holds it whole; the copy a set came in
    // counts only for a set that lives nowhere yet.
    for (int set = 1; set <= 2; ++set) {
        // Places the installer may write to are searched first, sources second.
        for (const bool sources : {false, true}) {
            for (const place &p : w.places) {
                if (p.source != sources) continue;
                std::string why;
                // Passing the place's own TOP.DAT as the only allowed one makes that name match
                // itself, so the result rests on the other files.
                const bool whole = complete(p, set, {top_in(p)}, why);
                v.whole[set] = v.whole[set] || whole;
                // Our TOP.DATs say whose scores they hold, so one beside a damaged MNAME.DAT
                // still counts for its own set.
                const bool own =
                    top_in(p).rfind("top scores of set " + std::to_string(set), 0) == 0;
                // A damaged set still contributes its scores if either its MNAME.DAT or the
                // opening words of its TOP.DAT identify it. A source has to be whole to count.
                // Several places can add to the same set: after a switch setup, set 2 may collect
                // both the played and the saved content.
                if (whole || (!sources && (names_set(p, set) || own))) v.of[set].insert(top_in(p));
            }
            // A hit in the first pass ends the search for this set, so neither the TOP.DAT of a
            // source nor its wholeness is then recorded.
            if (!v.of[set].empty()) break;
        }
    }
    return v;
}

int kept_set_of(const world &w, const std::string &path) {
    // Index 0 is a filler so that the set number is the index. The closing slash keeps the prefix
    // test to files inside the directory, and a path elsewhere, such as one on a game disk, gives
    // 0.
    const std::string dirs[3] = {"",
                                 w.floppy ? w.floppies.install + "/SS1/" : w.hard.game + "/SS1/",
                                 w.floppy ? w.floppies.install + "/SS2/" : w.hard.game + "/SS2/"};
    for (int set = 1; set <= 2; ++set)
        if (path.rfind(dirs[set], 0) == 0) return set;
    return 0;
}

std::string check_invariant(const world &w, const top_versions &allowed) {
    std::string report;
    for (int set = 1; set <= 2; ++set) {
        if (!allowed.whole[set] || allowed.exempt[set])
            continue; // not whole anywhere to begin with
        std::string reasons;
        bool found = false;
        // One complete place is enough. Reasons are gathered from each place that fails and reach
        // the report only if none succeeds, so a loss shows what was wrong everywhere.
        for (const place &p : w.places) {
            std::string why;
            if (complete(p, set, allowed.of[set], why)) {
                found = true;
                break;
            }
            reasons += " " + p.name + ": " + why + ";";
        }
        if (!found) report += "set " + std::to_string(set) + " lost (" + reasons + " )";
    }
    return report;
}

} // namespace proof
