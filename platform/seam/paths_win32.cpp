// The program's paths on Windows: UTF-8 with '/' in the program, UTF-16 with '\' for the
// host, and the forms of a Windows path that lead somewhere else than a file of a folder
// (another drive's current folder, a share, a device, a file's stream), which are refused, so
// that no path a disk or its journal holds ever leaves the disk.
#include "platform/seam/win32.h"

#include <algorithm>
#include <array>
#include <cwctype>

namespace pc {

namespace win32 {

namespace {

// The longest path the short form takes: CreateDirectoryW takes 248 characters, the rest 260.
constexpr std::size_t long_path_from = 248;

bool separator(wchar_t c) {
    return c == L'/' || c == L'\\';
}

bool drive_letter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// The names Windows keeps for its devices, in any case and with any extension.
constexpr std::array<std::wstring_view, 8> device_names = {L"CON",    L"PRN",     L"AUX",    L"NUL",
                                                           L"CONIN$", L"CONOUT$", L"CLOCK$", L""};

bool reserved(std::wstring_view name) {
    std::wstring base(name.substr(0, name.find(L'.')));
    while (!base.empty() && base.back() == L' ') base.pop_back();
    for (wchar_t &c : base) c = static_cast<wchar_t>(std::towupper(c));
    if (std::find(device_names.begin(), device_names.end() - 1, base) != device_names.end() - 1)
        return true;
    // COM0 to COM9 and LPT0 to LPT9, and the superscript digits Windows takes as the same.
    if (base.size() != 4 || (base.compare(0, 3, L"COM") != 0 && base.compare(0, 3, L"LPT") != 0))
        return false;
    const wchar_t d = base[3];
    return (d >= L'0' && d <= L'9') || d == 0xB9 || d == 0xB2 || d == 0xB3;
}

// A name of one folder or file: no stream, no character Windows refuses, nothing it drops.
bool plain_name(std::wstring_view name) {
    if (name == L"." || name == L"..") return true;
    if (name.empty() || name.back() == L'.' || name.back() == L' ') return false;
    for (const wchar_t c : name)
        if (c < 0x20 || std::wstring_view(L"<>:\"|?*").find(c) != std::wstring_view::npos)
            return false;
    return !reserved(name);
}

} // namespace

std::wstring wide(std::string_view text) {
    if (text.empty()) return {};
    const int n =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string narrow(std::wstring_view text) {
    if (text.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                          nullptr, nullptr);
    return out;
}

std::wstring wide_path(std::string_view path, host_error &refused) {
    refused = {};
    std::wstring w = wide(path);
    const auto refuse = [&refused]() {
        refused = error_of(ERROR_INVALID_NAME);
        return std::wstring();
    };
    if (w.empty()) return refuse();
    std::size_t names_from = 0;
    if (w.size() >= 2 && w[1] == L':' && drive_letter(w[0])) {
        // "X:" alone is the drive's root; "X:name" the drive's current folder, refused.
        if (w.size() == 2) w += L'\\';
        if (!separator(w[2])) return refuse();
        names_from = 3;
    } else if (w.size() >= 2 && separator(w[0]) && separator(w[1])) {
        return refuse(); // \\server\share, \\?\..., \\.\device
    }
    std::size_t start = names_from;
    while (start <= w.size()) {
        std::size_t end = start;
        while (end < w.size() && !separator(w[end])) ++end;
        const std::wstring_view name(w.data() + start, end - start);
        // An empty name is a doubled or a trailing separator, which Windows passes over.
        if (!name.empty() && !plain_name(name)) return refuse();
        start = end + 1;
    }
    std::replace(w.begin(), w.end(), L'/', L'\\');
    return w;
}

std::wstring long_form(std::wstring w) {
    // A path as long as MAX_PATH is reached in its long form, which takes no "." or "..":
    // those are resolved first.
    if (w.size() < long_path_from) return w;
    const DWORD n = ::GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
    std::wstring full(n, L'\0');
    const DWORD got = ::GetFullPathNameW(w.c_str(), n, full.data(), nullptr);
    if (got == 0 || got >= n || full.size() < 2 || full[1] != L':') return w;
    full.resize(got);
    return L"\\\\?\\" + full;
}

std::string program_path(std::wstring_view path) {
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        std::string out = "//" + narrow(path.substr(8));
        std::replace(out.begin(), out.end(), '\\', '/');
        return out;
    }
    if (path.rfind(L"\\\\?\\", 0) == 0) path.remove_prefix(4);
    std::string out = narrow(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

} // namespace win32

bool path_separator(char c) {
    return c == '/' || c == '\\';
}

bool plain_host_name(const std::string &name) {
    const std::wstring w = win32::wide(name);
    for (const wchar_t c : w)
        if (c == L'/' || c == L'\\') return false;
    return win32::plain_name(w) && w != L"." && w != L"..";
}

} // namespace pc
