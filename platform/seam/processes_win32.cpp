// The seam's processes on Windows. The disk tools (mtools, fsck.fat) are POSIX programs that a
// Windows program cannot run, so no child is started: floppy images are refused at start.
// The ways out end the process with TerminateProcess, which runs nothing of the C runtime's.
#include "platform/seam/processes.h"
#include "platform/seam/win32.h"

#include <shellapi.h>

namespace pc {

int host_pid() {
    static const int pid = static_cast<int>(::GetCurrentProcessId());
    return pid;
}

bool disk_tools_run() {
    return false;
}

child_result run_child(const std::string &, const std::vector<std::string> &,
                       const std::vector<std::string> &, std::size_t) {
    return child_result{};
}

std::vector<std::string> program_arguments(int argc, char **argv) {
    std::vector<std::string> args;
    int n = 0;
    wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &n);
    if (wide == nullptr) {
        for (int i = 0; i < argc; ++i) args.emplace_back(argv[i]);
    } else {
        for (int i = 0; i < n; ++i) args.push_back(win32::narrow(wide[i]));
        ::LocalFree(wide);
    }
    // The program is named by its name alone, without its folder or ".exe", in its messages.
    if (!args.empty()) {
        std::string &name = args[0];
        name = name.substr(name.find_last_of("/\\:") + 1);
        if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0)
            name.resize(name.size() - 4);
    }
    return args;
}

std::string program_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return ".";
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::string program = win32::program_path(path);
    return program.substr(0, program.rfind('/'));
}

void exit_at_once(int status) {
    ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(status));
    ::ExitProcess(static_cast<UINT>(status));
}

void end_as_power_cut() {
    // 137 is what a shell reports of a POSIX process ended by SIGKILL.
    ::TerminateProcess(::GetCurrentProcess(), 137);
    ::ExitProcess(137);
}

} // namespace pc
