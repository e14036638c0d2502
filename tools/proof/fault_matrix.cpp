// The fault matrix: for each operation in both builds, every disk access of a good run is
// made to fail in turn (a critical error answered with Retry and with Esc, a full disk at a
// write, the power cut at that access), the installer is run again as a user would until
// the disks are settled, and both scenario sets must still be whole somewhere.
//
// usage: fault_matrix BUILD_DIR [--only OPERATION] [--jobs N]
#include "tools/proof/user.h"
#include "tools/proof/world.h"

#include "tests/support/files.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using namespace proof;

enum class fault_kind { retry, give_up, full, power_cut };
constexpr fault_kind all_kinds[] = {fault_kind::retry, fault_kind::give_up, fault_kind::full,
                                    fault_kind::power_cut};

const char *kind_name(fault_kind k) {
    switch (k) {
    case fault_kind::retry: return "error, Retry";
    case fault_kind::give_up: return "error, Esc";
    case fault_kind::full: return "disk full";
    case fault_kind::power_cut: return "power cut";
    }
    return "?";
}

struct disk_access {
    int number;
    std::string op;
    std::string path;
};

struct point {
    disk_access where;
    fault_kind kind;
};

struct row {
    int tried = 0;
    int held = 0;    // both sets whole somewhere afterwards
    int settled = 0; // and a later run went through, with no help from outside
    std::vector<std::string> failures;
};

// What one point came to.
struct verdict {
    std::string lost;      // what the invariant found missing, or empty
    std::string unsettled; // why the disks did not settle, or empty
};

constexpr int settle_runs = 3;

std::vector<disk_access> read_trace(const std::string &path) {
    std::vector<disk_access> list;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        disk_access a;
        f >> a.number >> a.op;
        std::getline(f >> std::ws, a.path);
        list.push_back(a);
    }
    return list;
}

std::vector<std::string> fault_options(const point &p) {
    const std::string n = std::to_string(p.where.number);
    switch (p.kind) {
    case fault_kind::retry:
    case fault_kind::give_up: return {"--fault-at", n + ":2"}; // drive not ready, Retry offered
    case fault_kind::full: return {"--full-at", n};
    case fault_kind::power_cut: return {"--stop-at", n};
    }
    return {};
}

// Runs one point in a fresh world.
verdict try_point(operation op, bool kzp35, const std::string &binary, const point &p) {
    test::temp_dir dir;
    const world w = make_world(op, kzp35, dir.path());
    const top_versions before = tops_before(w);
    const dialog_plan plan = p.kind == fault_kind::retry     ? dialog_plan::retry
                             : p.kind == fault_kind::give_up ? dialog_plan::give_up
                                                             : dialog_plan::none;
    run_report r = run_as_user(w, binary, fault_options(p), plan);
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
    for (int i = 0; i < settle_runs && !r.finished; ++i) {
        r = run_as_user(w, binary, {}, dialog_plan::none);
        look(r, "next");
    }
    if (!r.finished)
        v.unsettled += "no later run went through (" + std::to_string(settle_runs) + " tried)";
    v.lost += check_invariant(w, before);
    return v;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s BUILD_DIR [--only OPERATION] [--jobs N]\n", argv[0]);
        return 2;
    }
    const std::string build = argv[1];
    std::string only;
    unsigned jobs = std::thread::hardware_concurrency();
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--only") only = argv[i + 1];
        if (std::string(argv[i]) == "--jobs") jobs = static_cast<unsigned>(std::stoi(argv[i + 1]));
    }
    if (jobs == 0) jobs = 1;
    int total_tried = 0;
    int total_held = 0;
    int total_settled = 0;
    std::printf("%-26s %-6s %-13s %7s %7s %8s\n", "operation", "build", "fault", "tried", "held",
                "settled");
    std::vector<std::string> all_failures;
    for (const bool kzp35 : {false, true}) {
        const std::string binary = build + (kzp35 ? "/kzp35" : "/kzp");
        for (const operation op : all_operations) {
            if (!only.empty() && only != operation_name(op)) continue;
            // The good run, with every access listed.
            test::temp_dir dir;
            const world w = make_world(op, kzp35, dir.path());
            const std::string trace = dir / "trace.txt";
            const run_report good = run_as_user(w, binary, {"--trace", trace}, dialog_plan::none);
            const std::vector<disk_access> accesses = read_trace(trace);
            if (!good.finished) {
                std::printf("%-26s %-6s the run without faults did not finish\n",
                            operation_name(op), kzp35 ? "kzp35" : "kzp");
                all_failures.push_back(std::string(operation_name(op)) +
                                       " did not finish without faults");
                continue;
            }
            std::vector<point> points;
            for (const disk_access &a : accesses)
                for (const fault_kind k : all_kinds)
                    if (k != fault_kind::full || a.op == "write") points.push_back({a, k});
            std::map<fault_kind, row> rows;
            std::mutex lock;
            std::atomic<std::size_t> next{0};
            std::vector<std::thread> workers;
            for (unsigned t = 0; t < jobs; ++t) {
                workers.emplace_back([&] {
                    for (std::size_t i = next++; i < points.size(); i = next++) {
                        const verdict v = try_point(op, kzp35, binary, points[i]);
                        std::lock_guard<std::mutex> hold(lock);
                        row &r = rows[points[i].kind];
                        ++r.tried;
                        r.held += v.lost.empty();
                        r.settled += v.lost.empty() && v.unsettled.empty();
                        const std::string where =
                            "access " + std::to_string(points[i].where.number) + " (" +
                            points[i].where.op + " " + points[i].where.path + "): ";
                        if (!v.lost.empty())
                            r.failures.push_back("LOST " + where + v.lost);
                        else if (!v.unsettled.empty())
                            r.failures.push_back("unsettled " + where + v.unsettled);
                    }
                });
            }
            for (std::thread &t : workers) t.join();
            for (const fault_kind k : all_kinds) {
                row &r = rows[k];
                std::printf("%-26s %-6s %-13s %7d %7d %8d\n", operation_name(op),
                            kzp35 ? "kzp35" : "kzp", kind_name(k), r.tried, r.held, r.settled);
                total_tried += r.tried;
                total_held += r.held;
                total_settled += r.settled;
                std::sort(r.failures.begin(), r.failures.end());
                for (const std::string &f : r.failures) {
                    std::printf("    %s\n", f.c_str());
                    if (f.rfind("LOST", 0) == 0) all_failures.push_back(f);
                }
            }
            std::fflush(stdout);
        }
    }
    std::printf(
        "\nfault points tried: %d, both sets kept: %d, settled by later runs: %d, data lost: %d\n",
        total_tried, total_held, total_settled, total_tried - total_held);
    return all_failures.empty() ? 0 : 1;
}
