// The seam's processes on a POSIX host: the child is started with posix_spawn, its output
// read through a pipe to its end before it is waited for.
#include "platform/seam/posix.h"
#include "platform/seam/processes.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace pc {

namespace {

// The environment with the settings in front of it, those of the same names left out.
std::vector<char *> environment_with(std::vector<std::string> &settings) {
    std::vector<char *> env;
    for (std::string &s : settings) env.push_back(s.data());
    for (char **e = environ; e != nullptr && *e != nullptr; ++e) {
        const std::string_view v(*e);
        bool shadowed = false;
        for (const std::string &s : settings)
            shadowed = shadowed || v.substr(0, v.find('=') + 1) == s.substr(0, s.find('=') + 1);
        if (!shadowed) env.push_back(*e);
    }
    env.push_back(nullptr);
    return env;
}

} // namespace

int host_pid() {
    static const int pid = ::getpid();
    return pid;
}

child_result run_child(const std::string &path, const std::vector<std::string> &argv,
                       const std::vector<std::string> &settings, std::size_t keep) {
    child_result r;
    int pipe_fds[2];
    if (posix::close_on_exec_pipe(pipe_fds) != 0) {
        r.start = child_start::no_pipe;
        return r;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
    std::vector<std::string> args = argv;
    std::vector<char *> arg_ptrs;
    for (std::string &a : args) arg_ptrs.push_back(a.data());
    arg_ptrs.push_back(nullptr);
    std::vector<std::string> own = settings;
    std::vector<char *> env = environment_with(own);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, path.c_str(), &actions, nullptr, arg_ptrs.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t n = ::read(pipe_fds[0], buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (r.output.size() < keep) r.output.append(buffer.data(), static_cast<std::size_t>(n));
    }
    ::close(pipe_fds[0]);
    if (spawned != 0) return r;
    r.start = child_start::ran;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool disk_tools_run() {
    return true;
}

std::vector<std::string> program_arguments(int argc, char **argv) {
    return std::vector<std::string>(argv, argv + argc);
}

void exit_at_once(int status) {
    ::_exit(status);
}

void end_as_power_cut() {
    std::raise(SIGKILL);
    ::_exit(137);
}

} // namespace pc
