// measure: runs commands one after another and prints, on one line, the wall time of the whole
// sequence in nanoseconds, the largest maximum resident set size among them in kilobytes, and
// the first exit status that was not 0 (0 when all of them succeeded).
//
//     measure CMD [ARG...] [+ CMD [ARG...]]...
//
// A sequence is timed as one, so that a copy done by several cp processes is measured the
// same way as one installer run, with no shell in between. The commands' own output goes to
// /dev/null; their errors still reach stderr.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

std::int64_t now_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// Runs argv[0] with its arguments; returns its exit status (128 + signal when killed, 127 when
// it could not be started) and raises peak_kb to its maximum resident set size.
int run_one(char **argv, posix_spawn_file_actions_t *actions, std::int64_t &peak_kb) {
    pid_t pid = 0;
    int err = posix_spawnp(&pid, argv[0], actions, nullptr, argv, environ);
    if (err != 0) {
        std::fprintf(stderr, "measure: %s: %s\n", argv[0], std::strerror(err));
        return 127;
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) return 127;
    }
    if (usage.ru_maxrss > peak_kb) peak_kb = usage.ru_maxrss; // kilobytes on Linux
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: measure CMD [ARG...] [+ CMD [ARG...]]...\n");
        return 2;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);

    std::int64_t peak_kb = 0;
    int first_failure = 0;
    std::int64_t start = now_ns();
    int i = 1;
    while (i < argc) {
        int end = i;
        while (end < argc && std::strcmp(argv[end], "+") != 0) ++end;
        argv[end < argc ? end : argc] = nullptr; // argv[argc] is already null
        if (end > i) {
            int status = run_one(argv + i, &actions, peak_kb);
            if (status != 0 && first_failure == 0) first_failure = status;
        }
        i = end + 1;
    }
    std::int64_t wall = now_ns() - start;
    posix_spawn_file_actions_destroy(&actions);
    std::printf("%lld %lld %d\n", static_cast<long long>(wall), static_cast<long long>(peak_kb),
                first_failure);
    return 0;
}
