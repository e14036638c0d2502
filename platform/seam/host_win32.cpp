// The seam's files and folders on Windows. Windows names a file beneath a folder by a whole
// path, so each handle keeps the path it was opened at and a name beneath it is opened at that
// path and the name: every name is refused first where Windows would take it elsewhere
// (paths_win32.cpp). Each file is opened sharing reading, writing and deleting, as POSIX
// descriptors share a file; a rename replaces with MoveFileExW, which is atomic on one
// volume; the written files are flushed as they close and the folders whose names changed at
// the sync, since Windows gives no unprivileged call that flushes a whole file system; a
// folder's lock is LockFileEx on a lock file of its own among the temporary files.
#include "platform/seam/win32.h"

#include <algorithm>
#include <map>
#include <set>

namespace pc {

namespace win32 {

namespace {

// Codes newer than mingw's headers.
constexpr DWORD error_directory_not_supported = 336;
constexpr DWORD error_stopped_on_symlink = 681;
constexpr DWORD error_disk_quota_exceeded = 1295;

// Each typed error and the host's codes for it; the first for a kind is the one the host
// usually gives it.
struct native_error {
    host_errc code;
    DWORD native;
};

constexpr native_error native_errors[] = {
    {host_errc::not_found, ERROR_FILE_NOT_FOUND},
    {host_errc::not_found, ERROR_PATH_NOT_FOUND},
    {host_errc::not_found, ERROR_INVALID_DRIVE},
    {host_errc::not_found, ERROR_BAD_NETPATH},
    {host_errc::not_found, ERROR_BAD_NET_NAME},
    {host_errc::exists, ERROR_ALREADY_EXISTS},
    {host_errc::exists, ERROR_FILE_EXISTS},
    {host_errc::denied, ERROR_ACCESS_DENIED},
    {host_errc::not_permitted, ERROR_INVALID_FUNCTION},
    {host_errc::not_permitted, ERROR_PRIVILEGE_NOT_HELD},
    {host_errc::not_permitted, ERROR_TOO_MANY_LINKS},
    {host_errc::not_dir, ERROR_DIRECTORY},
    {host_errc::is_dir, error_directory_not_supported},
    {host_errc::not_empty, ERROR_DIR_NOT_EMPTY},
    {host_errc::loop, ERROR_CANT_RESOLVE_FILENAME},
    {host_errc::loop, error_stopped_on_symlink},
    {host_errc::cross_device, ERROR_NOT_SAME_DEVICE},
    {host_errc::no_space, ERROR_DISK_FULL},
    {host_errc::no_space, ERROR_HANDLE_DISK_FULL},
    {host_errc::no_space, error_disk_quota_exceeded},
    {host_errc::read_only_fs, ERROR_WRITE_PROTECT},
    {host_errc::would_block, ERROR_LOCK_VIOLATION},
    {host_errc::busy, ERROR_SHARING_VIOLATION},
    {host_errc::busy, ERROR_BUSY},
    {host_errc::interrupted, ERROR_OPERATION_ABORTED},
    {host_errc::io, ERROR_GEN_FAILURE},
    {host_errc::io, ERROR_CRC},
    {host_errc::io, ERROR_READ_FAULT},
    {host_errc::io, ERROR_WRITE_FAULT},
    {host_errc::io, ERROR_HANDLE_EOF},
    {host_errc::too_many_open, ERROR_TOO_MANY_OPEN_FILES},
    {host_errc::invalid, ERROR_INVALID_PARAMETER},
    {host_errc::invalid, ERROR_INVALID_NAME},
    {host_errc::invalid, ERROR_BAD_PATHNAME},
    {host_errc::invalid, ERROR_FILENAME_EXCED_RANGE},
    {host_errc::unsupported, ERROR_NOT_SUPPORTED},
    {host_errc::unsupported, ERROR_CALL_NOT_IMPLEMENTED},
    {host_errc::other, ERROR_GEN_FAILURE},
};

// Every file is shared as a POSIX descriptor is: others may read, write, rename and delete it.
constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

struct handles_state {
    std::map<std::intptr_t, open_entry> open; // every open handle, by its number
    std::intptr_t next = 3;                   // the number the next open handle takes
    // The folders whose names changed since the last sync, flushed by it.
    std::set<std::wstring> changed_folders;
};

handles_state handles;

host_error result(BOOL ok) {
    return ok ? host_error{} : last_error();
}

// The folder a whole wide path lies in (the path less its last name).
std::wstring folder_of(const std::wstring &path) {
    const std::size_t slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos) return L".";
    return slash == 2 && path[1] == L':' ? path.substr(0, 3) : path.substr(0, slash);
}

// The path Windows names the file open at h by, in the program's form.
host_error final_path(HANDLE h, std::string &path) {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(h, name.data(), static_cast<DWORD>(name.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return host_error_of(host_errc::not_found);
        if (n < name.size()) {
            name.resize(n);
            break;
        }
        name.resize(n + 1);
    }
    path = program_path(name);
    return {};
}

void note_changed(const std::wstring &path) {
    handles.changed_folders.insert(folder_of(path));
}

host_time time_of(const FILETIME &t) {
    // 100-nanosecond ticks since 1601 to seconds and nanoseconds since 1970.
    const std::int64_t ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    constexpr std::int64_t epoch = 116444736000000000LL;
    const std::int64_t since = ticks - epoch;
    std::int64_t seconds = since / 10000000;
    std::int64_t rest = since % 10000000;
    if (rest < 0) {
        rest += 10000000;
        --seconds;
    }
    return host_time{seconds, static_cast<std::int32_t>(rest * 100)};
}

FILETIME filetime_of(const host_time &t) {
    const std::uint64_t ticks = static_cast<std::uint64_t>(
        t.seconds * 10000000 + t.nanoseconds / 100 + 116444736000000000LL);
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// A reparse point that names another place (a symbolic link, a junction) is a link; others
// (a file held in the cloud, say) are the files they stand for.
bool names_another_place(HANDLE h) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    return ::GetFileInformationByHandleEx(h, FileAttributeTagInfo, &tag, sizeof tag) &&
           IsReparseTagNameSurrogate(tag.ReparseTag);
}

host_error info_from(HANDLE h, bool opened_link, host_info &info) {
    BY_HANDLE_FILE_INFORMATION fi{};
    if (!::GetFileInformationByHandle(h, &fi)) return last_error();
    info = host_info{};
    const bool folder = (fi.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (opened_link && (fi.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        names_another_place(h))
        info.kind = file_kind::link;
    else if (folder)
        info.kind = file_kind::dir;
    else
        info.kind = ::GetFileType(h) == FILE_TYPE_DISK ? file_kind::file : file_kind::special;
    info.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(fi.nFileSizeHigh) << 32) |
                                          fi.nFileSizeLow);
    info.device = fi.dwVolumeSerialNumber;
    info.inode = (static_cast<std::uint64_t>(fi.nFileIndexHigh) << 32) | fi.nFileIndexLow;
    info.accessed = time_of(fi.ftLastAccessTime);
    info.modified = time_of(fi.ftLastWriteTime);
    info.changed = info.modified;
    // The read-only attribute is the owner's write bit of a file. On a folder Windows keeps it
    // for the shell's own use and never refuses a change for it.
    const bool read_only = !folder && (fi.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    info.permissions =
        static_cast<std::uint16_t>(owner_read | owner_search | (read_only ? 0 : owner_write));
    return {};
}

// Opens a whole wide path with the access given, as CreateFileW takes it; folders too.
HANDLE open_path(const std::wstring &path, DWORD access, DWORD disposition, bool no_follow) {
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    if (no_follow) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    return ::CreateFileW(path.c_str(), access, share_all, nullptr, disposition, flags, nullptr);
}

host_handle add_entry(open_entry e) {
    const std::intptr_t n = handles.next++;
    handles.open.emplace(n, std::move(e));
    return static_cast<host_handle>(n);
}

// Runs change on a path whose read-only attribute stands in its way, as it never stands in a
// POSIX rename's or unlink's: the attribute is cleared for the change and put back where the
// change fails.
template <typename Change> BOOL past_read_only(const std::wstring &path, Change change) {
    if (change()) return TRUE;
    const DWORD refused = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (refused != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & FILE_ATTRIBUTE_READONLY) == 0 ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        ::SetLastError(refused);
        return FALSE;
    }
    ::SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (change()) return TRUE;
    const DWORD again = ::GetLastError();
    ::SetFileAttributesW(path.c_str(), attributes);
    ::SetLastError(again);
    return FALSE;
}

// A POSIX unlink takes a file's name away even while it is open; Windows keeps the name of
// an open file until its last handle closes, and its folder cannot be removed until then. The
// seam's own handles on the path are closed before it is deleted (a retired journal log, which
// takes no more lines): any later use of them fails as on a closed handle.
void let_go_of(const std::wstring &path) {
    for (auto &[number, e] : handles.open) {
        if (e.handle == INVALID_HANDLE_VALUE || e.folder ||
            ::CompareStringOrdinal(e.path.c_str(), -1, path.c_str(), -1, TRUE) != CSTR_EQUAL)
            continue;
        if (e.written) ::FlushFileBuffers(e.handle);
        ::CloseHandle(e.handle);
        e.handle = INVALID_HANDLE_VALUE;
        e.written = false;
    }
}

// Flushes a folder's names to the device: a handle to it opened for writing.
void flush_folder(const std::wstring &path) {
    const HANDLE h = open_path(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, false);
    if (h == INVALID_HANDLE_VALUE) return;
    ::FlushFileBuffers(h);
    ::CloseHandle(h);
}

} // namespace

host_error error_of(DWORD native) {
    if (native == ERROR_SUCCESS) return {};
    for (const native_error &e : native_errors)
        if (e.native == native) return {e.code, static_cast<int>(native)};
    return {host_errc::other, static_cast<int>(native)};
}

host_error last_error() {
    return error_of(::GetLastError());
}

open_entry *entry_of(host_handle h) {
    const auto at = handles.open.find(static_cast<std::intptr_t>(h));
    return at == handles.open.end() ? nullptr : &at->second;
}

std::wstring path_at(host_handle dir, const std::string &name, host_error &refused) {
    if (dir == current_dir) return long_form(wide_path(name, refused));
    const open_entry *e = entry_of(dir);
    if (e == nullptr || !e->folder) {
        refused = error_of(e == nullptr ? ERROR_INVALID_HANDLE : ERROR_DIRECTORY);
        if (e == nullptr) refused.code = host_errc::invalid;
        return {};
    }
    // A name beneath a folder is a relative path: no drive, no root of its own.
    if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':')) {
        refused = error_of(ERROR_INVALID_NAME);
        return {};
    }
    const std::wstring below = wide_path(name, refused);
    if (below.empty()) return {};
    std::wstring path = e->path;
    if (path.back() != L'\\') path += L'\\';
    return long_form(path + below);
}

} // namespace win32

using win32::last_error;
using win32::path_at;
using win32::result;

std::string host_error_text(const host_error &e) {
    wchar_t *text = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(e.native), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring words = n > 0 ? std::wstring(text, n) : std::wstring();
    if (text != nullptr) ::LocalFree(text);
    // Windows ends its words with a full stop and a line end; a message goes on after them.
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                              words.back() == L'.' || words.back() == L' '))
        words.pop_back();
    if (words.empty()) return "Windows error " + std::to_string(e.native);
    return win32::narrow(words);
}

host_error host_error_of(host_errc code) {
    if (code == host_errc::none) return {};
    for (const win32::native_error &e : win32::native_errors)
        if (e.code == code) return {code, static_cast<int>(e.native)};
    return {};
}

host_error open_at(host_handle dir, const std::string &name, const open_flags &flags,
                   host_handle &out) {
    out = no_handle;
    host_error refused;
    const std::wstring path = path_at(dir, name, refused);
    if (path.empty()) return refused;
    const bool writes =
        flags.access == file_access::write || flags.access == file_access::read_write;
    DWORD access = FILE_READ_ATTRIBUTES | SYNCHRONIZE;
    switch (flags.access) {
    case file_access::read: access |= GENERIC_READ; break;
    // An appending handle may still cut its file: the end is asked for at each write.
    case file_access::write: access |= GENERIC_WRITE; break;
    case file_access::read_write: access |= GENERIC_READ | GENERIC_WRITE; break;
    case file_access::place: break;
    }
    const DWORD disposition = !flags.create     ? OPEN_EXISTING
                              : flags.exclusive ? CREATE_NEW
                                                : OPEN_ALWAYS;
    // A made file takes the read-only attribute where its bits give no write.
    DWORD attributes = FILE_FLAG_BACKUP_SEMANTICS;
    if (flags.no_follow) attributes |= FILE_FLAG_OPEN_REPARSE_POINT;
    if (flags.create && (flags.permissions & owner_write) == 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    HANDLE h = ::CreateFileW(path.c_str(), access, win32::share_all, nullptr, disposition,
                             attributes, nullptr);
    const bool made = flags.create && ::GetLastError() != ERROR_ALREADY_EXISTS;
    if (h == INVALID_HANDLE_VALUE) {
        const host_error e = last_error();
        // A folder opened for writing is refused as POSIX refuses it.
        if (e == host_errc::denied && writes) {
            const DWORD a = ::GetFileAttributesW(path.c_str());
            if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0)
                return host_error_of(host_errc::is_dir);
        }
        return e;
    }
    host_info info;
    const host_error e = win32::info_from(h, flags.no_follow, info);
    host_error wrong;
    if (e)
        wrong = e;
    else if (flags.directory && info.kind != file_kind::dir)
        wrong = host_error_of(host_errc::not_dir);
    else if (flags.no_follow && info.kind == file_kind::link && flags.access != file_access::place)
        wrong = host_error_of(host_errc::loop);
    else if (writes && info.kind == file_kind::dir)
        wrong = host_error_of(host_errc::is_dir);
    // The read-only attribute refuses writing even where the host would let an administrator
    // (or wine's root) write.
    else if (writes && !made && !owner_may(info, owner_write))
        wrong = host_error_of(host_errc::denied);
    if (wrong) {
        ::CloseHandle(h);
        return wrong;
    }
    if (made) win32::note_changed(path);
    out = win32::add_entry(
        {h, path, info.kind == file_kind::dir, false, INVALID_HANDLE_VALUE, flags.append});
    return {};
}

host_error close_handle(host_handle h) {
    const auto at = win32::handles.open.find(static_cast<std::intptr_t>(h));
    if (at == win32::handles.open.end()) return win32::error_of(ERROR_INVALID_HANDLE);
    const win32::open_entry e = at->second;
    win32::handles.open.erase(at);
    // Each file written goes to the device as it closes, before it is renamed into place: the
    // commit has only the folders' names left to flush.
    if (e.written) ::FlushFileBuffers(e.handle);
    if (e.lock != INVALID_HANDLE_VALUE) ::CloseHandle(e.lock);
    if (e.handle == INVALID_HANDLE_VALUE) return {}; // let go of when its file was deleted
    return result(::CloseHandle(e.handle));
}

namespace {

host_error moved(BOOL ok, DWORD n, std::size_t &done) {
    done = ok ? n : 0;
    if (ok) return {};
    const DWORD code = ::GetLastError();
    // A read at the end is no error, but no bytes.
    if (code == ERROR_HANDLE_EOF) return {};
    return win32::error_of(code);
}

DWORD piece(std::size_t size) {
    return static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
}

OVERLAPPED at_offset(std::int64_t offset) {
    OVERLAPPED o{};
    o.Offset = static_cast<DWORD>(offset);
    o.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    return o;
}

win32::open_entry *written_entry(host_handle h) {
    win32::open_entry *e = win32::entry_of(h);
    if (e != nullptr) e->written = true;
    return e;
}

} // namespace

host_error read_some(host_handle h, void *data, std::size_t size, std::size_t &done) {
    const win32::open_entry *e = win32::entry_of(h);
    if (e == nullptr) return win32::error_of(ERROR_INVALID_HANDLE);
    DWORD n = 0;
    const BOOL ok = ::ReadFile(e->handle, data, piece(size), &n, nullptr);
    return moved(ok, n, done);
}

host_error read_some_at(host_handle h, std::int64_t offset, void *data, std::size_t size,
                        std::size_t &done) {
    const win32::open_entry *e = win32::entry_of(h);
    if (e == nullptr) return win32::error_of(ERROR_INVALID_HANDLE);
    DWORD n = 0;
    OVERLAPPED o = at_offset(offset);
    const BOOL ok = ::ReadFile(e->handle, data, piece(size), &n, &o);
    return moved(ok, n, done);
}

host_error write_some(host_handle h, const void *data, std::size_t size, std::size_t &done) {
    const win32::open_entry *e = written_entry(h);
    if (e == nullptr) return win32::error_of(ERROR_INVALID_HANDLE);
    DWORD n = 0;
    // Both halves of the offset all ones: at the end of the file, as O_APPEND writes.
    OVERLAPPED at_end = at_offset(-1);
    const BOOL ok = ::WriteFile(e->handle, data, piece(size), &n, e->append ? &at_end : nullptr);
    return moved(ok, n, done);
}

host_error write_some_at(host_handle h, std::int64_t offset, const void *data, std::size_t size,
                         std::size_t &done) {
    const win32::open_entry *e = written_entry(h);
    if (e == nullptr) return win32::error_of(ERROR_INVALID_HANDLE);
    DWORD n = 0;
    OVERLAPPED o = at_offset(offset);
    const BOOL ok = ::WriteFile(e->handle, data, piece(size), &n, &o);
    return moved(ok, n, done);
}

host_error info_of(host_handle h, host_info &info) {
    const win32::open_entry *e = win32::entry_of(h);
    if (e == nullptr) return win32::error_of(ERROR_INVALID_HANDLE);
    return win32::info_from(e->handle, false, info);
}

host_error info_at(host_handle dir, const std::string &name, links link, host_info &info) {
    host_error refused;
    const std::wstring path = path_at(dir, name, refused);
    if (path.empty()) return refused;
    const bool no_follow = link == links::no_follow;
    const HANDLE h = win32::open_path(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, no_follow);
    if (h == INVALID_HANDLE_VALUE) return last_error();
    const host_error e = win32::info_from(h, no_follow, info);
    ::CloseHandle(h);
    return e;
}

host_error check_access_at(host_handle dir, const std::string &name, access_check check) {
    host_error refused;
    const std::wstring path = path_at(dir, name, refused);
    if (path.empty()) return refused;
    const DWORD a = ::GetFileAttributesW(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return last_error();
    if (check == access_check::run && (a & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return host_error_of(host_errc::denied);
    return {};
}

host_error rename_at(host_handle from_dir, const std::string &from, host_handle to_dir,
                     const std::string &to, rename_mode mode) {
    host_error refused;
    const std::wstring source = path_at(from_dir, from, refused);
    if (source.empty()) return refused;
    const std::wstring target = path_at(to_dir, to, refused);
    if (target.empty()) return refused;
    BOOL ok = FALSE;
    if (mode == rename_mode::no_replace) {
        ok = ::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    } else {
        // A folder takes the place of a folder alone, as a POSIX rename allows: one that would
        // replace a file is refused as there (MoveFileExW, or wine under it, may let it).
        const DWORD moved = ::GetFileAttributesW(source.c_str());
        const DWORD replaced = ::GetFileAttributesW(target.c_str());
        const auto folder = [](DWORD a) {
            return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
        };
        if (folder(moved) && replaced != INVALID_FILE_ATTRIBUTES && !folder(replaced))
            return host_error_of(host_errc::not_dir);
        if (!folder(moved) && folder(replaced)) return host_error_of(host_errc::is_dir);
        ok = win32::past_read_only(target, [&] {
            return ::MoveFileExW(source.c_str(), target.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        });
    }
    if (!ok) return last_error();
    win32::note_changed(source);
    win32::note_changed(target);
    return {};
}

host_error link_at(host_handle from_dir, const std::string &from, host_handle to_dir,
                   const std::string &to) {
    host_error refused;
    const std::wstring source = path_at(from_dir, from, refused);
    if (source.empty()) return refused;
    const std::wstring target = path_at(to_dir, to, refused);
    if (target.empty()) return refused;
    if (!::CreateHardLinkW(target.c_str(), source.c_str(), nullptr)) {
        const host_error e = last_error();
        // A file system without links (FAT, exFAT) refuses with codes of its own: the journal
        // keeps a copy instead.
        return e == host_errc::not_found || e == host_errc::exists
                   ? e
                   : host_error{host_errc::not_permitted, e.native};
    }
    win32::note_changed(target);
    return {};
}

host_error symlink_at(const std::string &target, host_handle dir, const std::string &name) {
    host_error refused;
    const std::wstring path = path_at(dir, name, refused);
    if (path.empty()) return refused;
    std::wstring to = win32::wide(target);
    std::replace(to.begin(), to.end(), L'/', L'\\');
    // Without the privilege (or developer mode) Windows makes no link.
    constexpr DWORD unprivileged = 0x2; // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    if (!::CreateSymbolicLinkW(path.c_str(), to.c_str(), unprivileged)) return last_error();
    win32::note_changed(path);
    return {};
}

host_error read_link_at(host_handle dir, const std::string &name, std::string &target) {
    host_error refused;
    const std::wstring path = path_at(dir, name, refused);
    if (path.empty()) return refused;
    // What the link names, as Windows resolves it: the target text itself is kept in a reparse
    // buffer whose layout mingw does not declare.
    const HANDLE to = win32::open_path(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, false);
    if (to == INVALID_HANDLE_VALUE) return last_error();
    const host_error e = win32::final_path(to, target);
    ::CloseHandle(to);
    return e;
}

host_error remove_at(host_handle dir, const std::string &name, remove_kind kind) {
    host_error refused;
    const std::wstring path = path_at(dir, name, refused);
    if (path.empty()) return refused;
    BOOL ok = FALSE;
    if (kind == remove_kind::empty_dir) {
        ok = ::RemoveDirectoryW(path.c_str());
    } else {
        win32::let_go_of(path);
        ok = win32::past_read_only(path, [&] { return ::DeleteFileW(path.c_str()); });
        if (!ok && ::GetLastError() == ERROR_ACCESS_DENIED) {
            const DWORD a = ::GetFileAttributesW(path.c_str());
            if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0)
                return host_error_of(host_errc::is_dir);
            ::SetLastError(ERROR_ACCESS_DENIED);
        }
    }
    if (!ok) return last_error();
    win32::note_changed(path);
    return {};
}

host_error make_dir_at(host_handle dir, const std::string &name, std::uint16_t) {
    host_error refused;
    const std::wstring path = path_at(dir, name, refused);
    if (path.empty()) return refused;
    if (!::CreateDirectoryW(path.c_str(), nullptr)) return last_error();
    win32::note_changed(path);
    return {};
}

namespace {

// A handle of the same file that may change its times and attributes.
HANDLE attributes_handle(host_handle h) {
    const win32::open_entry *e = win32::entry_of(h);
    if (e == nullptr) return INVALID_HANDLE_VALUE;
    return win32::open_path(e->path, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, OPEN_EXISTING,
                            true);
}

host_error set_read_only(const std::wstring &path, std::uint16_t permissions) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return last_error();
    if ((a & FILE_ATTRIBUTE_DIRECTORY) != 0) return {};
    const DWORD want = (permissions & owner_write) != 0 ? a & ~FILE_ATTRIBUTE_READONLY
                                                        : a | FILE_ATTRIBUTE_READONLY;
    if (want == a) return {};
    return result(::SetFileAttributesW(path.c_str(), want == 0 ? FILE_ATTRIBUTE_NORMAL : want));
}

} // namespace

host_error set_times(host_handle h, const host_time &accessed, const host_time &modified) {
    const HANDLE w = attributes_handle(h);
    if (w == INVALID_HANDLE_VALUE) return last_error();
    const FILETIME a = win32::filetime_of(accessed);
    const FILETIME m = win32::filetime_of(modified);
    const host_error e = result(::SetFileTime(w, nullptr, &a, &m));
    ::CloseHandle(w);
    return e;
}

host_error set_permissions(host_handle h, std::uint16_t permissions) {
    const win32::open_entry *e = win32::entry_of(h);
    if (e == nullptr) return win32::error_of(ERROR_INVALID_HANDLE);
    return set_read_only(e->path, permissions);
}

host_error set_permissions_at(host_handle dir, const std::string &name, std::uint16_t permissions) {
    host_error refused;
    const std::wstring path = path_at(dir, name, refused);
    if (path.empty()) return refused;
    return set_read_only(path, permissions);
}

host_error sync_file(host_handle h) {
    const win32::open_entry *e = win32::entry_of(h);
    if (e == nullptr) return win32::error_of(ERROR_INVALID_HANDLE);
    return result(::FlushFileBuffers(e->handle));
}

host_error sync_file_system(host_handle) {
    // The files were flushed as they closed; the folders whose names changed are flushed now.
    for (const std::wstring &folder : win32::handles.changed_folders) win32::flush_folder(folder);
    win32::handles.changed_folders.clear();
    return {};
}

host_error truncate_file(host_handle h, std::int64_t size) {
    const win32::open_entry *e = win32::entry_of(h);
    if (e == nullptr) return win32::error_of(ERROR_INVALID_HANDLE);
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = size;
    return result(::SetFileInformationByHandle(e->handle, FileEndOfFileInfo, &end, sizeof end));
}

host_error lock_exclusive(host_handle h) {
    win32::open_entry *e = win32::entry_of(h);
    if (e == nullptr) return win32::error_of(ERROR_INVALID_HANDLE);
    HANDLE locked = e->handle;
    if (e->folder) {
        // A folder takes no lock of its own: its lock file, named for its volume and file
        // number, lies among the temporary files, so that the disk itself holds nothing more.
        if (e->lock != INVALID_HANDLE_VALUE) return {};
        host_info info;
        if (const host_error i = win32::info_from(e->handle, false, info)) return i;
        char name[64];
        std::snprintf(name, sizeof name, "/kzp-lock-%08llx-%016llx",
                      static_cast<unsigned long long>(info.device),
                      static_cast<unsigned long long>(info.inode));
        host_error refused;
        const std::wstring path = win32::wide_path(temp_folder() + name, refused);
        if (path.empty()) return refused;
        locked = win32::open_path(path, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS, false);
        if (locked == INVALID_HANDLE_VALUE) return last_error();
    }
    OVERLAPPED whole{};
    if (!::LockFileEx(locked, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                      MAXDWORD, &whole)) {
        const host_error refused = last_error();
        if (locked != e->handle) ::CloseHandle(locked);
        return refused == host_errc::busy ? host_error{host_errc::would_block, refused.native}
                                          : refused;
    }
    if (locked != e->handle) e->lock = locked;
    return {};
}

host_error list_dir(host_handle dir, bool, std::vector<std::string> &names) {
    const win32::open_entry *e = win32::entry_of(dir);
    if (e == nullptr || !e->folder) return win32::error_of(ERROR_DIRECTORY);
    std::wstring pattern = e->path;
    if (pattern.back() != L'\\') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found{};
    const HANDLE h = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                        FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) {
        const host_error none = last_error();
        return none == host_errc::not_found && none.native == ERROR_FILE_NOT_FOUND ? host_error{}
                                                                                   : none;
    }
    do {
        const std::wstring_view name(found.cFileName);
        if (name != L"." && name != L"..") names.push_back(win32::narrow(name));
    } while (::FindNextFileW(h, &found));
    const DWORD ended = ::GetLastError();
    ::FindClose(h);
    return ended == ERROR_NO_MORE_FILES ? host_error{} : win32::error_of(ended);
}

bool listings_filled(host_handle) {
    // A listing is read whole by FindNextFileW to its end.
    return false;
}

host_error volume_at(host_handle dir, const std::string &name, host_volume &volume) {
    host_error refused;
    const std::wstring path = path_at(dir, name, refused);
    if (path.empty()) return refused;
    ULARGE_INTEGER available{};
    ULARGE_INTEGER total{};
    if (!::GetDiskFreeSpaceExW(path.c_str(), &available, &total, nullptr)) return last_error();
    volume.available_bytes = static_cast<std::int64_t>(available.QuadPart);
    volume.total_bytes = static_cast<std::int64_t>(total.QuadPart);
    // Only a floppy image asks whether its folder's volume is mounted read-only, and Windows
    // serves no images.
    volume.read_only = false;
    return {};
}

host_error real_path_at(host_handle dir, const std::string &name, std::string &resolved) {
    host_error refused;
    const std::wstring path = path_at(dir, name, refused);
    if (path.empty()) return refused;
    const HANDLE h = win32::open_path(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, false);
    if (h == INVALID_HANDLE_VALUE) return last_error();
    const host_error e = win32::final_path(h, resolved);
    ::CloseHandle(h);
    return e;
}

host_error path_of_handle(host_handle h, std::string &path) {
    const win32::open_entry *e = win32::entry_of(h);
    if (e == nullptr) return win32::error_of(ERROR_INVALID_HANDLE);
    return win32::final_path(e->handle, path);
}

std::string temp_folder() {
    wchar_t path[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, path);
    if (n == 0 || n > MAX_PATH) return ".";
    std::wstring folder(path, n);
    while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
    return win32::program_path(folder);
}

host_error make_temp_dir(std::string &pattern) {
    const std::size_t x = pattern.size() - 6;
    if (pattern.size() < 6 || pattern.compare(x, 6, "XXXXXX") != 0)
        return host_error_of(host_errc::invalid);
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uint64_t seed =
        ::GetTickCount64() ^ (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 20);
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (std::size_t i = 0; i < 6; ++i) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            pattern[x + i] = letters[(seed >> 33) % 36];
        }
        const host_error e = make_dir_at(current_dir, pattern, 0700);
        if (e != host_errc::exists) return e;
    }
    return host_error_of(host_errc::exists);
}

std::FILE *open_stream(const std::string &path, const char *mode) {
    host_error refused;
    const std::wstring w = win32::wide_path(path, refused);
    if (w.empty()) return nullptr;
    return ::_wfopen(w.c_str(), win32::wide(mode).c_str());
}

} // namespace pc
