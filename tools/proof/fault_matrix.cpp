// The fault matrix: for each operation in both builds, every disk access of a good run is
// made to fail in turn (a critical error answered with Retry and with Esc, a disk that fills
// up at a write and stays full, the power cut at that access), and the operation is run on a
// disk whose free space lies just below what each of its writes needs, with a write error
// that stays on each file it writes in turn (given up on at every dialog), and with the disk
// filling up at the first write in place on each disk, on disks whose room the PC counts; the
// installer is then
// run again as a user would until the disks are settled, and both scenario sets must still be
// whole somewhere. After a power cut, the next start must first put every disk back as it
// was, byte for byte. Points that lose a set or do not settle fail the matrix unless the
// baseline knows them.
//
// usage: fault_matrix BUILD_DIR [--baseline FILE] [--only OPERATION] [--jobs N] [--show N]
// (--show: only the points at access N, with every screen and the answer to it printed)
#include "tools/proof/baseline.h"
#include "tools/proof/user.h"
#include "tools/proof/world.h"

#include "tests/support/files.h"
#include "tests/support/tree.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace {

using namespace proof;

enum class fault_kind {
    retry,
    give_up,
    full,
    nearly_full,
    power_cut,
    write_error,   // every write of one file fails, and every dialog is given up on
    full_in_place, // the disk fills at its first write in place (cutting an old file)
};
constexpr fault_kind all_kinds[] = {
    fault_kind::retry,         fault_kind::give_up,   fault_kind::full,
    fault_kind::nearly_full,   fault_kind::power_cut, fault_kind::write_error,
    fault_kind::full_in_place,
};

const char *kind_name(fault_kind k) {
    switch (k) {
    case fault_kind::retry: return "error, Retry";
    case fault_kind::give_up: return "error, Esc";
    case fault_kind::full: return "disk full";
    case fault_kind::nearly_full: return "nearly full";
    case fault_kind::power_cut: return "power cut";
    case fault_kind::write_error: return "write error";
    case fault_kind::full_in_place: return "full in place";
    }
    return "?";
}

// The kind's name in the baseline file.
const char *kind_id(fault_kind k) {
    switch (k) {
    case fault_kind::retry: return "retry";
    case fault_kind::give_up: return "give-up";
    case fault_kind::full: return "full";
    case fault_kind::nearly_full: return "nearly-full";
    case fault_kind::power_cut: return "power-cut";
    case fault_kind::write_error: return "write-error";
    case fault_kind::full_in_place: return "full-in-place";
    }
    return "?";
}

struct point {
    disk_access where;
    fault_kind kind;
    std::vector<std::string> disk_options; // nearly full: --free (and --cluster) to start with
};

// What a write of the good run left: the disk written ("A:3") and its bytes free after it.
struct room_after {
    std::string disk;
    std::int64_t bytes = -1;
};

struct row {
    int tried = 0;
    int held = 0;    // both sets whole somewhere afterwards
    int settled = 0; // and a later run went through, with no help from outside
    int known = 0;   // failing points that the baseline knows
    std::vector<std::string> failures;
};

// What one point came to.
struct verdict {
    std::string lost;      // what the invariant found missing, or empty
    std::string unsettled; // why the disks did not settle, or empty
};

constexpr int settle_runs = 3;

// The good run's accesses, and (from --trace-free) the room each write left.
std::vector<disk_access> read_trace(const std::string &path, std::map<int, room_after> &rooms) {
    std::vector<disk_access> list;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        disk_access a;
        f >> a.number >> a.op;
        if (a.op == "room") {
            room_after r;
            f >> r.disk >> r.bytes;
            rooms[a.number] = r;
            continue;
        }
        std::getline(f >> std::ws, a.path);
        list.push_back(a);
    }
    return list;
}

// Room enough that no write of a good run meets the end of a disk, counted by the PC so that
// the trace can say what each write used.
constexpr std::int64_t ample_bytes = 64 * 1024 * 1024;

// Every disk of the world, as "L:N".
std::vector<std::string> disks_of(const world &w) {
    std::vector<std::string> disks;
    const bool floppy_drive = w.floppy || w.op == operation::hard_install_from_floppy;
    for (int slot = 1; floppy_drive && slot <= std::max(w.slots(), 1); ++slot)
        disks.push_back("A:" + std::to_string(slot));
    if (!w.floppy) disks.push_back("C:1");
    return disks;
}

// Room enough that no write of a good run meets the end of a disk, counted by the PC so that
// the trace can say what each write used, on every disk of the world.
std::vector<std::string> ample_room(const world &w) {
    std::vector<std::string> options;
    for (const std::string &d : disks_of(w))
        options.insert(options.end(), {"--free", d + "=" + std::to_string(ample_bytes)});
    return options;
}

// The nearly full runs are made on disks of DOS's own cluster sizes, and again on disks that
// count single bytes, where a file that grows by a few bytes needs room of its own.
constexpr const char *cluster_sizes[] = {nullptr, "1"};

std::vector<std::string> cluster_options(const world &w, const char *size) {
    std::vector<std::string> options;
    if (size != nullptr)
        for (const std::string &d : disks_of(w))
            options.insert(options.end(), {"--cluster", d + "=" + size});
    return options;
}

// For each write that needs room (its disk holds more than at the start once it is done), a
// run whose disk has one byte less than that. The same free space on the same disk is one
// point, however many writes need it.
std::vector<point> nearly_full_points(const std::vector<disk_access> &accesses,
                                      const std::map<int, room_after> &rooms,
                                      const std::vector<std::string> &clusters) {
    std::vector<point> points;
    std::set<std::pair<std::string, std::int64_t>> tried; // disk and free space
    for (const disk_access &a : accesses) {
        const auto r = rooms.find(a.number);
        if (a.op != "write" || r == rooms.end() || r->second.bytes < 0) continue;
        const std::int64_t needed = ample_bytes - r->second.bytes;
        if (needed <= 0) continue;
        const std::int64_t free = needed - 1;
        if (!tried.emplace(r->second.disk, free).second) continue;
        std::vector<std::string> options = {"--free", r->second.disk + "=" + std::to_string(free)};
        options.insert(options.end(), clusters.begin(), clusters.end());
        points.push_back({a, fault_kind::nearly_full, options});
    }
    return points;
}

// For each file the good run writes (its path as DOS names it), a run in which every write of
// it fails with a write fault: the put-back of a file written in place meets it again.
std::vector<point> write_error_points(const std::vector<disk_access> &accesses) {
    std::vector<point> points;
    std::set<std::string> paths;
    for (const disk_access &a : accesses)
        if (a.op == "write" && paths.insert(a.path).second)
            points.push_back({a, fault_kind::write_error, {}});
    return points;
}

// The name of a DOS path, upper case.
std::string dos_name_of(const std::string &path) {
    std::string name = path.substr(path.find_last_of("\\:") + 1);
    for (char &c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// A write in place over an old file: a file of a set in the game's place (a game disk's root,
// or the game directory), but for the marks, which step aside, and the update files.
bool writes_in_place(const world &w, const std::string &path) {
    const std::string name = dos_name_of(path);
    if (name == "TOP.DAT" || name == "MNAME.DAT") return false;
    const auto &set = test::set_names();
    if (std::find(set.begin(), set.end(), name) == set.end()) return false;
    const std::string dir = path.substr(0, path.size() - name.size());
    return w.floppy ? dir.size() == 3 : dir == "C:\\BELKORA\\Q37\\";
}

// For each disk, its first write in place, made to fill the disk (a disk whose room the PC
// counts from the start, as in the good run): the old file's room, given back by its create,
// is taken, so the put-back cannot be made there.
std::vector<point> full_in_place_points(const world &w, const std::vector<disk_access> &accesses,
                                        const std::map<int, room_after> &rooms) {
    std::vector<point> points;
    std::set<std::string> disks;
    for (const disk_access &a : accesses) {
        const auto r = rooms.find(a.number);
        if (a.op != "write" || r == rooms.end() || !writes_in_place(w, a.path)) continue;
        if (disks.insert(r->second.disk).second)
            points.push_back({a, fault_kind::full_in_place, {}});
    }
    return points;
}

// The good run: every access listed, and the room each write leaves on a disk of the given
// cluster size. False when it did not finish.
bool good_run(const world &w, const std::string &binary, const char *cluster_size,
              std::vector<disk_access> &accesses, std::map<int, room_after> &rooms) {
    const std::string trace = w.root + "/trace.txt";
    std::vector<std::string> options = {"--trace", trace, "--trace-free"};
    for (const std::string &o : ample_room(w)) options.push_back(o);
    for (const std::string &o : cluster_options(w, cluster_size)) options.push_back(o);
    const run_report good = run_as_user(w, binary, options, dialog_plan::none);
    accesses = read_trace(trace, rooms);
    return good.finished;
}

std::vector<std::string> fault_options(const world &w, const point &p) {
    const std::string n = std::to_string(p.where.number);
    switch (p.kind) {
    case fault_kind::retry:
    case fault_kind::give_up: return {"--fault-at", n + ":2"}; // drive not ready, Retry offered
    case fault_kind::full: return {"--full-at", n};
    case fault_kind::nearly_full: return p.disk_options;
    case fault_kind::power_cut: return {"--stop-at", n};
    case fault_kind::write_error:
        return {"--fault", "write-fault:write:" + p.where.path + ":always"};
    case fault_kind::full_in_place: {
        std::vector<std::string> options = ample_room(w);
        options.insert(options.end(), {"--full-at", n});
        return options;
    }
    }
    return {};
}

// Runs one point in a fresh world.
verdict try_point(operation op, bool kzp35, const std::string &binary, const point &p) {
    test::temp_dir dir;
    const world w = make_world(op, kzp35, dir.path());
    const top_versions before = tops_before(w);
    const std::map<std::string, std::string> tree_before = test::snapshot(w.root);
    const dialog_plan plan = p.kind == fault_kind::retry         ? dialog_plan::retry
                             : p.kind == fault_kind::give_up     ? dialog_plan::give_up
                             : p.kind == fault_kind::write_error ? dialog_plan::give_up_always
                                                                 : dialog_plan::none;
    run_report r = run_as_user(w, binary, fault_options(w, p), plan);
    verdict v;
    auto look = [&v](const run_report &rr, const char *which) {
        if (rr.end.timed_out) v.lost += std::string(which) + " run hung; ";
        if (rr.stuck) v.unsettled += std::string(which) + " run kept asking; ";
        if (rr.end.err.find("Sanitizer") != std::string::npos)
            v.lost += std::string(which) + " run: sanitizer report; ";
    };
    look(r, "faulted");
    const bool killed = p.kind == fault_kind::power_cut;
    if (!killed && r.end.status != 0)
        v.lost += "faulted run ended with " + std::to_string(r.end.status) + "; ";
    if (killed) {
        // The next start rolls the cut run back before the installer starts.
        std::vector<std::string> options = w.options();
        options.insert(options.end(), {"--keys", ""});
        run_batch(binary, options);
        const std::string changes = test::tree_changes(tree_before, test::snapshot(w.root));
        if (!changes.empty()) v.lost += "not rolled back: " + changes;
    }
    for (int i = 0; i < settle_runs && !r.finished; ++i) {
        r = run_as_user(w, binary, {}, dialog_plan::none);
        look(r, "next");
    }
    if (!r.finished)
        v.unsettled += "no later run went through (" + std::to_string(settle_runs) + " tried)";
    v.lost += check_invariant(w, before);
    return v;
}

std::string options_text(const std::vector<std::string> &options) {
    std::string text;
    for (const std::string &o : options) text += (text.empty() ? ", " : " ") + o;
    return text;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s BUILD_DIR [--baseline FILE] [--only OPERATION] [--jobs N] "
                     "[--show N]\n",
                     argv[0]);
        return 2;
    }
    const std::string build = argv[1];
    std::string only;
    std::string baseline_file;
    int show = 0; // the one access whose points are shown, or 0
    unsigned jobs = std::thread::hardware_concurrency();
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--only") only = argv[i + 1];
        if (std::string(argv[i]) == "--baseline") baseline_file = argv[i + 1];
        if (std::string(argv[i]) == "--jobs") jobs = static_cast<unsigned>(std::stoi(argv[i + 1]));
        if (std::string(argv[i]) == "--show") show = std::stoi(argv[i + 1]);
    }
    if (show != 0) jobs = 1, show_screens = true;
    if (jobs == 0) jobs = 1;
    std::vector<known_window> baseline;
    if (std::string message;
        !baseline_file.empty() && !read_baseline(baseline_file, baseline, message)) {
        std::fprintf(stderr, "fault_matrix: %s\n", message.c_str());
        return 2;
    }
    int total_tried = 0;
    int total_held = 0;
    int total_settled = 0;
    int total_known = 0;
    std::printf("%-26s %-6s %-13s %7s %7s %8s %6s\n", "operation", "build", "fault", "tried",
                "held", "settled", "known");
    std::vector<std::string> new_failures; // beyond the baseline
    for (const bool kzp35 : {false, true}) {
        const std::string binary = build + (kzp35 ? "/kzp35" : "/kzp");
        const std::string build_name = kzp35 ? "kzp35" : "kzp";
        for (const operation op : all_operations) {
            if (!only.empty() && only != operation_name(op)) continue;
            // The good run, in a world of its own for each cluster size.
            std::vector<disk_access> accesses;
            std::vector<point> points;
            bool finished = true;
            for (const char *size : cluster_sizes) {
                test::temp_dir dir;
                const world w = make_world(op, kzp35, dir.path());
                std::vector<disk_access> listed;
                std::map<int, room_after> rooms;
                finished = finished && good_run(w, binary, size, listed, rooms);
                for (const point &p : nearly_full_points(listed, rooms, cluster_options(w, size)))
                    points.push_back(p);
                if (size != nullptr) continue;
                accesses = listed;
                for (const point &p : write_error_points(listed)) points.push_back(p);
                for (const point &p : full_in_place_points(w, listed, rooms)) points.push_back(p);
            }
            if (!finished) {
                std::printf("%-26s %-6s the run without faults did not finish\n",
                            operation_name(op), build_name.c_str());
                new_failures.push_back(std::string(operation_name(op)) + " " + build_name +
                                       " did not finish without faults");
                continue;
            }
            for (const disk_access &a : accesses)
                for (const fault_kind k : all_kinds)
                    if (k != fault_kind::nearly_full && k != fault_kind::write_error &&
                        k != fault_kind::full_in_place &&
                        (k != fault_kind::full || a.op == "write"))
                        points.push_back({a, k, {}});
            if (show != 0)
                std::erase_if(points, [show](const point &p) { return p.where.number != show; });
            std::map<fault_kind, row> rows;
            std::mutex lock;
            std::atomic<std::size_t> next{0};
            std::vector<std::thread> workers;
            for (unsigned t = 0; t < jobs; ++t) {
                workers.emplace_back([&] {
                    for (std::size_t i = next++; i < points.size(); i = next++) {
                        const point &p = points[i];
                        const verdict v = try_point(op, kzp35, binary, p);
                        const bool known = known_loss(baseline, operation_name(op), build_name,
                                                      kind_id(p.kind), accesses, p.where.number);
                        std::lock_guard<std::mutex> hold(lock);
                        row &r = rows[p.kind];
                        ++r.tried;
                        r.held += v.lost.empty();
                        r.settled += v.lost.empty() && v.unsettled.empty();
                        const std::string where = "access " + std::to_string(p.where.number) +
                                                  " (" + p.where.op + " " + p.where.path +
                                                  options_text(p.disk_options) + "): ";
                        std::string failure;
                        if (!v.lost.empty())
                            failure = "LOST " + where + v.lost;
                        else if (!v.unsettled.empty())
                            failure = "unsettled " + where + v.unsettled;
                        if (failure.empty()) continue;
                        r.known += known;
                        r.failures.push_back((known ? "known " : "NEW ") + failure);
                        if (!known)
                            new_failures.push_back(std::string(operation_name(op)) + " " +
                                                   build_name + " " + kind_name(p.kind) + ": " +
                                                   failure);
                    }
                });
            }
            for (std::thread &t : workers) t.join();
            for (const fault_kind k : all_kinds) {
                row &r = rows[k];
                std::printf("%-26s %-6s %-13s %7d %7d %8d %6d\n", operation_name(op),
                            build_name.c_str(), kind_name(k), r.tried, r.held, r.settled, r.known);
                total_tried += r.tried;
                total_held += r.held;
                total_settled += r.settled;
                total_known += r.known;
                std::sort(r.failures.begin(), r.failures.end());
                for (const std::string &f : r.failures) std::printf("    %s\n", f.c_str());
            }
            std::fflush(stdout);
        }
    }
    std::printf("\nfault points tried: %d, both sets kept: %d, settled by later runs: %d, data "
                "lost: %d, known to the baseline: %d, new: %zu\n",
                total_tried, total_held, total_settled, total_tried - total_held, total_known,
                new_failures.size());
    if (!new_failures.empty()) {
        std::printf("\nnew points beyond the baseline:\n");
        for (const std::string &f : new_failures) std::printf("  %s\n", f.c_str());
    }
    return new_failures.empty() ? 0 : 1;
}
