// What the seam's Windows files share, private to platform/seam/: host numbers as typed
// errors, the program's UTF-8 paths as the wide paths Windows takes, and the table that holds
// each open handle with the path it was opened at, since Windows names a file beneath a folder
// by a whole path rather than by a folder handle.
#pragma once

#include "platform/seam/errors.h"
#include "platform/seam/files.h"

#include <string>
#include <string_view>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace pc::win32 {

// The typed error of a Windows error code; of GetLastError() as it stands.
host_error error_of(DWORD native);
host_error last_error();

// UTF-8 to UTF-16 and back; a byte sequence that is no UTF-8 comes out as U+FFFD.
std::wstring wide(std::string_view text);
std::string narrow(std::wstring_view text);

// The wide path of a whole path as the program writes it: '/' and '\' both separate, "X:"
// alone is the root of drive X. Empty, with the error (invalid), for a path Windows would take
// somewhere else than a file of a folder: a drive-relative path ("C:x"), a UNC or device path
// ("\\server\x", "\\?\...", "\\.\..."), a name with a stream ("TOP.DAT:x"), a reserved device
// name (CON, NUL, COM1, ... with or without an extension), a name ending in a dot or a space
// (which Windows drops), or a character no Windows name takes.
std::wstring wide_path(std::string_view path, host_error &refused);

// The form of a whole wide path that Windows takes however long it is: from MAX_PATH on, its
// long form ("\\?\C:\..."), the dots resolved.
std::wstring long_form(std::wstring path);

// The program's form of a path Windows gives ("\\?\C:\x" or "C:\x"): "C:/x".
std::string program_path(std::wstring_view path);

// One open handle of the seam.
struct open_entry {
    HANDLE handle = INVALID_HANDLE_VALUE; // the file or folder itself
    std::wstring path;                    // the wide path it was opened at
    bool folder = false;                  // a folder: names beneath it are taken from path
    bool written = false;                 // bytes went out through it: flushed at its close
    HANDLE lock = INVALID_HANDLE_VALUE;   // a folder's lock file, held while it is open
    bool append = false;                  // every write goes to the end of the file
};

// The entry of an open handle, or nullptr.
open_entry *entry_of(host_handle h);
// The wide path of name beneath dir (a whole path with current_dir); empty with the error
// where the name is refused or dir is no open folder.
std::wstring path_at(host_handle dir, const std::string &name, host_error &refused);

} // namespace pc::win32
