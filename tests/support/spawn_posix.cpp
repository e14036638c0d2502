/*
 * Starts a child with posix_spawnp and waits for it with wait4. A failed start comes back as -1,
 * which wait_exit accepts and passes on, so run_to_end can chain the two without a check between
 * them.
 */
#include "tests/support/spawn.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace test {

pid_t spawn(const std::vector<std::string> &argv, const child_io &io, int *error) {
    // The argument array needs writable strings, so its pointers lead into this copy, which must
    // stay unchanged until the spawn call.
    std::vector<std::string> args = argv;
    std::vector<char *> pointers;
    for (std::string &a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const auto &[ours, theirs] : io.fds)
        posix_spawn_file_actions_adddup2(&actions, ours, theirs);
    const int output = O_WRONLY | O_CREAT | O_TRUNC;
    if (!io.in.empty()) posix_spawn_file_actions_addopen(&actions, 0, io.in.c_str(), O_RDONLY, 0);
    if (!io.out.empty())
        posix_spawn_file_actions_addopen(&actions, 1, io.out.c_str(), output, 0644);
    if (!io.err.empty())
        posix_spawn_file_actions_addopen(&actions, 2, io.err.c_str(), output, 0644);
    pid_t pid = -1;
    const int rc = args.empty() ? EINVAL
                                : posix_spawnp(&pid, args[0].c_str(), &actions, nullptr,
                                               pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != nullptr) *error = rc;
    return rc == 0 ? pid : -1;
}

int wait_exit(pid_t pid, rusage *usage) {
    // wait4 reads zero and negative numbers as a process group or any child, so they must not
    // reach it.
    if (pid <= 0) return -1;
    int status = 0;
    while (wait4(pid, &status, 0, usage) < 0) {
        if (errno != EINTR) return -1;
    }
    // With no options wait4 reports only ended children, so one that did not exit was killed:
    // signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int run_to_end(const std::vector<std::string> &argv, const child_io &io) {
    return wait_exit(spawn(argv, io));
}

} // namespace test
