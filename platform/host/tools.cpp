// Child processes for the disk tools. What they write comes back through a pipe, read to its
// end before the child is waited for, so that a talkative tool never blocks.
#include "platform/host/tools.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace pc {

namespace {

std::string find_tool(const std::string &name) {
    std::string dirs = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    dirs += ":/usr/sbin:/sbin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        start = end + 1;
        if (dir.empty()) continue;
        const std::string path = dir + "/" + name;
        struct stat st {};
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0)
            return path;
    }
    return "";
}

// The environment with mtools's own settings in front of it.
std::vector<char *> tool_environment(std::vector<std::string> &own) {
    own = {"MTOOLS_NO_VFAT=1", "MTOOLSRC=/dev/null", "MTOOLS_LOWER_CASE=0", "LC_ALL=C"};
    std::vector<char *> env;
    for (std::string &s : own) env.push_back(s.data());
    for (char **e = environ; e != nullptr && *e != nullptr; ++e) {
        const std::string_view v(*e);
        bool shadowed = false;
        for (const std::string &s : own)
            shadowed = shadowed || v.substr(0, v.find('=') + 1) == s.substr(0, s.find('=') + 1);
        if (!shadowed) env.push_back(*e);
    }
    env.push_back(nullptr);
    return env;
}

} // namespace

bool tool_found(const std::string &name) {
    return !find_tool(name).empty();
}

tool_result run_tool(const std::vector<std::string> &argv) {
    tool_result r;
    const std::string path = find_tool(argv.at(0));
    if (path.empty()) {
        r.error = "not installed";
        return r;
    }
    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
        r.error = "no pipe";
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
    std::vector<std::string> own;
    std::vector<char *> env = tool_environment(own);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, path.c_str(), &actions, nullptr, arg_ptrs.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    std::string err;
    std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t n = read(pipe_fds[0], buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (err.size() < 4096) err.append(buffer.data(), static_cast<std::size_t>(n));
    }
    close(pipe_fds[0]);
    if (spawned != 0) {
        r.error = "cannot be started";
        return r;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.output = err;
    // The first line that says something: fsck.fat starts with its name and version.
    const std::string banner = argv[0] + " ";
    std::size_t at = 0;
    while (at < err.size()) {
        std::size_t end = err.find('\n', at);
        if (end == std::string::npos) end = err.size();
        const std::string line = err.substr(at, end - at);
        at = end + 1;
        const bool is_banner = line.rfind(banner, 0) == 0 && line.size() > banner.size() &&
                               line[banner.size()] >= '0' && line[banner.size()] <= '9';
        if (line.find_first_not_of(' ') == std::string::npos || is_banner) continue;
        r.error = line;
        break;
    }
    return r;
}

std::string tool_failure(const std::string &name, const tool_result &r) {
    if (!r.error.empty()) return name + ": " + r.error;
    return name + (r.status < 0 ? ": did not finish" : ": exit status " + std::to_string(r.status));
}

} // namespace pc
