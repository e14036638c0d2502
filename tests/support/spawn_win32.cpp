// Another program started on Windows, as tests/support/spawn.h gives it: its command line
// quoted as the C runtime splits it again, its standard streams opened on the files named
// ("/dev/null" standing for NUL), and its exit code as its status.
#include "tests/support/spawn.h"

#include "platform/seam/win32.h"

#include <cerrno>
#include <map>

namespace test {

namespace {

struct spawn_state {
    std::map<pid_t, HANDLE> processes; // each process started and not yet waited for
};

spawn_state started;

// One argument as CommandLineToArgvW and the C runtime read it back: quoted where it holds a
// space, a tab or a quote, with the backslashes before a quote doubled.
std::wstring quoted(const std::string &arg) {
    const std::wstring w = pc::win32::wide(arg);
    if (!w.empty() && w.find_first_of(L" \t\"") == std::wstring::npos) return w;
    std::wstring q = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : w) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        q.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        q += c;
    }
    q.append(backslashes * 2, L'\\');
    return q + L"\"";
}

// A handle the child inherits, on the file named: read, or written afresh. Empty leaves the
// child the stream of ours.
HANDLE stream(const std::string &name, bool output, DWORD ours) {
    if (name.empty()) return ::GetStdHandle(ours);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const std::wstring path = name == "/dev/null" ? L"NUL" : pc::win32::wide(name);
    return ::CreateFileW(path.c_str(), output ? GENERIC_WRITE : GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                         output ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

pid_t spawn(const std::vector<std::string> &argv, const child_io &io, int *error) {
    // Descriptors handed on under another number are POSIX's alone.
    if (argv.empty() || !io.fds.empty()) {
        if (error != nullptr) *error = EINVAL;
        return -1;
    }
    std::wstring line;
    for (const std::string &a : argv) line += (line.empty() ? L"" : L" ") + quoted(a);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = stream(io.in, false, STD_INPUT_HANDLE);
    start.hStdOutput = stream(io.out, true, STD_OUTPUT_HANDLE);
    start.hStdError = stream(io.err, true, STD_ERROR_HANDLE);
    PROCESS_INFORMATION child{};
    const BOOL made = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                       nullptr, &start, &child);
    const DWORD failure = made ? 0 : ::GetLastError();
    if (!io.in.empty()) ::CloseHandle(start.hStdInput);
    if (!io.out.empty()) ::CloseHandle(start.hStdOutput);
    if (!io.err.empty()) ::CloseHandle(start.hStdError);
    if (error != nullptr) *error = made ? 0 : static_cast<int>(failure);
    if (!made) return -1;
    ::CloseHandle(child.hThread);
    const auto pid = static_cast<pid_t>(child.dwProcessId);
    started.processes[pid] = child.hProcess;
    return pid;
}

int wait_exit(pid_t pid, rusage *) {
    const auto at = started.processes.find(pid);
    if (at == started.processes.end()) return -1;
    const HANDLE process = at->second;
    started.processes.erase(at);
    DWORD code = 0;
    const bool ended = ::WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 &&
                       ::GetExitCodeProcess(process, &code);
    ::CloseHandle(process);
    return ended ? static_cast<int>(code) : -1;
}

int run_to_end(const std::vector<std::string> &argv, const child_io &io) {
    return wait_exit(spawn(argv, io));
}

} // namespace test
