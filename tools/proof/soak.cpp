// The soak: many runs on randomly spoiled disks, with random keys and disk changes first and
// a sensible user after them, under the sanitizers. No run may crash, hang or draw a
// sanitizer report, and no scenario set that was whole before a run may be lost by it.
//
// usage: soak BUILD_DIR [--runs N] [--seed S] [--from R] [--show]
// Run R of seed S is made the same way whatever runs before it, so --from R --runs 1 --show
// makes it again and prints its screens.
#include "tools/proof/session.h"
#include "tools/proof/user.h"
#include "tools/proof/world.h"

#include "tests/support/files.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using namespace proof;
namespace fs = std::filesystem;

constexpr int settle_runs = 3;

// Spoils some files of the world the way players' disks are spoiled. Content damaged in a set
// directory the installer keeps exempts that set (see top_versions).
std::string spoil(const world &w, std::mt19937 &rng, top_versions &exempt) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto &e : fs::recursive_directory_iterator(w.root, ec))
        if (e.is_regular_file()) files.push_back(e.path().string());
    std::string done;
    std::uniform_int_distribution<int> how_many(0, 3);
    const int n = how_many(rng);
    for (int i = 0; i < n && !files.empty(); ++i) {
        const std::string f =
            files[std::uniform_int_distribution<std::size_t>(0, files.size() - 1)(rng)];
        const std::string name = show_screens ? f : fs::path(f).filename().string();
        switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
        case 0:
            fs::remove(f, ec);
            done += "removed " + name + "; ";
            break;
        case 1:
            test::write_file(f, "");
            done += "emptied " + name + "; ";
            exempt.exempt[kept_set_of(w, f)] = true;
            break;
        case 2:
            test::write_file(f, std::string(150000, 'x'));
            done += "oversized " + name + "; ";
            exempt.exempt[kept_set_of(w, f)] = true;
            break;
        case 3:
            chmod(f.c_str(), 0444);
            done += "read-only " + name + "; ";
            break;
        case 4:
            fs::remove(f, ec);
            fs::create_directory(f, ec);
            done += "directory for " + name + "; ";
            break;
        default: {
            std::string lower = name;
            for (char &c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            fs::rename(f, fs::path(f).parent_path() / lower, ec);
            done += "lower case " + name + "; ";
        }
        }
    }
    return done;
}

std::vector<std::string> random_events(const world &w, std::mt19937 &rng) {
    static const char *const keys[] = {"Enter", "Enter", "Enter", "Esc", "F1", "Up", "Down",
                                       "PgUp",  "PgDn",  "Space", "Tab", "a",  "7"};
    std::vector<std::string> events;
    // At least one key, or the wait would never end.
    const int n = std::uniform_int_distribution<int>(1, 3)(rng);
    // Disks to put in: the floppy PCs' own, the installation disk of a hard-disk install from
    // floppy, none where A: has no disk at all.
    const int disks = w.slots();
    for (int i = 0; i < n; ++i) {
        const int pick = std::uniform_int_distribution<int>(0, 9)(rng);
        if (pick == 0)
            events.push_back("eject:A");
        else if (pick == 1 && disks > 0)
            events.push_back("insert:A:" +
                             std::to_string(std::uniform_int_distribution<int>(1, disks)(rng)));
        events.push_back(
            keys[std::uniform_int_distribution<std::size_t>(0, std::size(keys) - 1)(rng)]);
    }
    return events;
}

// One run: random answers at the first waits, a sensible user after them.
run_report random_run(const world &w, const std::string &binary, std::mt19937 &rng) {
    session run(binary, w.options());
    user u;
    u.w = &w;
    run_report report;
    const int random_waits = std::uniform_int_distribution<int>(0, 12)(rng);
    screen s;
    while (run.next(s)) {
        if (s.leaving) continue;
        if (++report.waits > 120) {
            report.stuck = true;
            break;
        }
        const std::vector<std::string> events =
            report.waits <= random_waits ? random_events(w, rng) : u.respond(s);
        if (show_screens) {
            std::printf("%s", s.text().c_str());
            for (const std::string &e : events) std::printf("  -> %s\n", e.c_str());
        }
        run.send(events);
        if (report.waits > random_waits && s.contains("We are finished")) u.saw_finished = true;
    }
    report.end = run.finish();
    report.finished = u.saw_finished;
    return report;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s BUILD_DIR [--runs N] [--seed S]\n", argv[0]);
        return 2;
    }
    const std::string build = argv[1];
    int runs = 200;
    int from = 0;
    unsigned seed = 1;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--show")
            show_screens = true;
        else if (i + 1 < argc && a == "--runs")
            runs = std::stoi(argv[++i]);
        else if (i + 1 < argc && a == "--seed")
            seed = static_cast<unsigned>(std::stoul(argv[++i]));
        else if (i + 1 < argc && a == "--from")
            from = std::stoi(argv[++i]);
    }
    int problems = 0;
    for (int r = from; r < from + runs; ++r) {
        std::mt19937 rng(seed * 100003u + static_cast<unsigned>(r));
        const operation op = all_operations[std::uniform_int_distribution<int>(0, 4)(rng)];
        const bool kzp35 = std::uniform_int_distribution<int>(0, 1)(rng) == 1;
        const std::string binary = build + (kzp35 ? "/kzp35" : "/kzp");
        test::temp_dir dir;
        const world w = make_world(op, kzp35, dir.path());
        top_versions exempt;
        const std::string spoiled = spoil(w, rng, exempt);
        top_versions before = tops_before(w);
        for (int set = 1; set <= 2; ++set) before.exempt[set] = exempt.exempt[set];
        std::string trouble;
        run_report rr = random_run(w, binary, rng);
        for (int i = 0;; ++i) {
            if (rr.end.timed_out) trouble += "hung; ";
            if (rr.end.status != 0 && rr.end.status != 3)
                trouble += "ended with " + std::to_string(rr.end.status) + "; ";
            if (rr.end.err.find("Sanitizer") != std::string::npos ||
                rr.end.err.find("runtime error") != std::string::npos)
                trouble += "sanitizer report: " + rr.end.err.substr(0, 400) + "; ";
            if (rr.finished || i >= settle_runs || !trouble.empty()) break;
            rr = run_as_user(w, binary, {}, dialog_plan::none);
        }
        trouble += check_invariant(w, before);
        if (!trouble.empty()) {
            ++problems;
            std::printf("run %d (%s, %s, seed %u) spoiled: %s\n    %s\n", r, operation_name(op),
                        kzp35 ? "kzp35" : "kzp", seed,
                        spoiled.empty() ? "nothing; " : spoiled.c_str(), trouble.c_str());
        }
    }
    std::printf("soak: %d runs made, %d problems found (seed %u)\n", runs, problems, seed);
    return problems == 0 ? 0 : 1;
}
