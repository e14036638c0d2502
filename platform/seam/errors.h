// The host's errors as the seam hands them up: a kind that the code above acts on, with the
// host's own number kept beside it, so that a message still prints the host's own words for
// it ("No space left on device"). Private to platform/.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

enum class host_errc : std::uint8_t {
    none,          // no error
    not_found,     // nothing stands at the name, or at a folder on the way to it
    exists,        // a name stands where the call would make one
    denied,        // the permission bits refuse it
    not_permitted, // the host or its file system does not do it (a hard link on FAT)
    not_dir,       // a name on the way, or one that must be a folder, is none
    is_dir,        // a folder stands where a file must be
    not_empty,     // a folder to remove still holds names
    loop,          // a link met where none may be followed
    cross_device,  // a rename or a link from one file system to another
    no_space,      // the file system, or the user's share of it, is full
    read_only_fs,  // the file system is mounted read-only
    would_block,   // the call would wait: a lock held by another, a FIFO with no writer
    busy,          // in use by the host
    interrupted,   // a signal cut the call short; it may be made again
    io,            // the device failed, or a file ended before the bytes asked for
    too_many_open, // the process or the host holds as many open files as it may
    invalid,       // an argument the call does not take (a rename that the file system cannot
                   // make without replacing)
    unsupported,   // the host has no such call
    other,         // anything else: the host's own number says what
};

struct host_error {
    host_errc code = host_errc::none;
    int native = 0; // the host's own number for it (errno on POSIX), 0 for none
    // True for an error, as with std::error_code: if (const host_error e = call(...)) ...
    explicit operator bool() const { return code != host_errc::none; }
    bool operator==(host_errc c) const { return code == c; }
};

// The host's own words for the error, as its C library gives them.
std::string host_error_text(const host_error &e);
// An error of the kind as the host gives it, with the host's usual number for that kind: for
// a refusal the code above makes itself (a special file that is never opened).
host_error host_error_of(host_errc code);

} // namespace pc
