// The disk tools run as child processes of the seam: found in PATH, given mtools's own
// settings, and what they write read for the first line that says something.
#include "platform/host/tools.h"
#include "platform/seam/files.h"
#include "platform/seam/processes.h"

#include <cstdlib>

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
        host_info info;
        if (!info_at(current_dir, path, links::follow, info) && info.kind == file_kind::file &&
            !check_access_at(current_dir, path, access_check::run))
            return path;
    }
    return "";
}

// mtools's own settings, in front of the environment: no long names, no configuration of the
// user's, names as they are, and messages in plain English. Its own look at the FAT is left
// out: it takes the disk's last cluster for one past the end, and so refuses an image where a
// chain leads into it (a directory grown into the last free cluster, say), which DOS and
// fsck.fat take; the PC checks the image itself, and fsck.fat the changed copy.
const std::vector<std::string> tool_settings = {"MTOOLS_NO_VFAT=1", "MTOOLSRC=/dev/null",
                                                "MTOOLS_LOWER_CASE=0", "MTOOLS_SKIP_CHECK=1",
                                                "LC_ALL=C"};

// How much of what a tool writes is kept: its first line is all a message takes.
constexpr std::size_t kept_output = 4096;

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
    const child_result child = run_child(path, argv, tool_settings, kept_output);
    if (child.start == child_start::no_pipe) {
        r.error = "no pipe";
        return r;
    }
    if (child.start == child_start::not_started) {
        r.error = "cannot be started";
        return r;
    }
    r.status = child.status;
    r.output = child.output;
    const std::string &err = r.output;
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

// Without any text, a negative status means the tool was ended by a signal, since run_tool fills
// error whenever it could not start one.
std::string tool_failure(const std::string &name, const tool_result &r) {
    if (!r.error.empty()) return name + ": " + r.error;
    return name + (r.status < 0 ? ": did not finish" : ": exit status " + std::to_string(r.status));
}

} // namespace pc
