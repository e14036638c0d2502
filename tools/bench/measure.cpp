// measure: runs commands one after another and prints, on one line, the wall time of the whole
// sequence in nanoseconds, the largest maximum resident set size among them in kilobytes, and
// the first exit status that was not 0 (0 when all of them succeeded).
//
//     measure CMD [ARG...] [+ CMD [ARG...]]...
//
// A sequence is timed as one, so that a copy done by several cp processes is measured the
// same way as one installer run, with no shell in between. The commands' own output goes to
// /dev/null; their errors still reach stderr.
#include "tests/support/spawn.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

std::int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// Runs argv[0] with its arguments; returns its exit status (128 + signal when killed, 127 when
// it could not be started) and raises peak_kb to its maximum resident set size.
int run_one(char **argv, std::int64_t &peak_kb) {
    std::vector<std::string> args;
    for (char **a = argv; *a != nullptr; ++a) args.emplace_back(*a);
    int err = 0;
    // The commands' output is not wanted; their errors still reach ours.
    const pid_t pid = test::spawn(args, {"/dev/null", "/dev/null", "", {}}, &err);
    if (pid < 0) {
        std::fprintf(stderr, "measure: %s: %s\n", argv[0], std::strerror(err));
        return 127;
    }
    rusage usage{};
    const int status = test::wait_exit(pid, &usage);
    if (status < 0) return 127;
    if (usage.ru_maxrss > peak_kb) peak_kb = usage.ru_maxrss; // kilobytes on Linux
    return status;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: measure CMD [ARG...] [+ CMD [ARG...]]...\n");
        return 2;
    }
    std::int64_t peak_kb = 0;
    int first_failure = 0;
    std::int64_t start = now_ns();
    int i = 1;
    while (i < argc) {
        int end = i;
        while (end < argc && std::strcmp(argv[end], "+") != 0) ++end;
        argv[end < argc ? end : argc] = nullptr; // argv[argc] is already null
        if (end > i) {
            int status = run_one(argv + i, peak_kb);
            if (status != 0 && first_failure == 0) first_failure = status;
        }
        i = end + 1;
    }
    std::int64_t wall = now_ns() - start;
    std::printf("%lld %lld %d\n", static_cast<long long>(wall), static_cast<long long>(peak_kb),
                first_failure);
    return 0;
}
