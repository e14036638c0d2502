// How a DOS service of the virtual PC is served, private to platform/dos/: the outcome of one
// try, the loop that meets critical errors through the interrupt 24h handler, the checks a
// service that changes a disk makes first, and host errors as DOS error codes.
#pragma once

#include "platform/disk/disk_changes.h"
#include "platform/dos/critical.h"
#include "platform/dos/dos_names.h"
#include "platform/dos/drive_table.h"
#include "platform/dos/probes.h"
#include "platform/pc.h"
#include "platform/seam/errors.h"
#include "platform/seam/files.h"

#include <cstdint>
#include <string>

namespace pc {

// Called as the program comes into the machine for a disk service, before the service does
// anything: the hook the machine set, if any (its back end shows the screen as it sees fit,
// and a run that a signal asked to end ends there, between services, never half-way through
// one).
void enter_service();
// The machine sets its hook at its start; the DOS layer cannot see the back ends above it.
void set_service_hook(void (*hook)());

constexpr std::uint16_t error_invalid_function = 1;
constexpr std::uint16_t error_too_many_open_files = 4;
constexpr std::uint16_t error_access_denied = 5;
constexpr std::uint16_t error_invalid_handle = 6;
constexpr std::uint16_t error_invalid_access = 12;
constexpr std::uint16_t error_not_same_device = 17;
constexpr std::uint16_t error_no_more_files = 18;
constexpr std::uint16_t error_general_failure = 31;

constexpr std::uint8_t critical_write_protect = 0;
constexpr std::uint8_t critical_not_ready = 2;
constexpr std::uint8_t critical_write_fault = 10;
constexpr std::uint8_t critical_read_fault = 11;

// DOS's read-only attribute bit, and the others a directory entry shows.
constexpr std::uint8_t attribute_read_only = 0x01;
constexpr std::uint8_t attribute_directory = 0x10;
constexpr std::uint8_t attribute_archive = 0x20;

// DOS reports a failed critical error as extended error 19 + the critical code.
constexpr std::uint16_t critical_to_error(std::uint8_t code) {
    return static_cast<std::uint16_t>(19 + code);
}

// The outcome of one try at a service: done (with carry and AX), or a critical error.
struct attempt {
    bool done = true;
    bool ok = false;
    std::uint16_t ax = 0;
    int critical = -1; // the critical error code this try met, or -1
};

inline attempt success(std::uint16_t ax) {
    return attempt{true, true, ax, -1};
}
inline attempt failure(std::uint16_t error) {
    return attempt{true, false, error, -1};
}
inline attempt critical_error(std::uint8_t code) {
    return attempt{false, false, 0, code};
}

// What a host error means to DOS.
attempt host_failure(const host_error &e, bool writing);

// What a change the disk module refused means to DOS: a journal that cannot note it is a write
// fault, as a disk that cannot be written; the host's refusal is mapped as any host error.
inline attempt change_failure(const disk_change &c) {
    return c.noted ? host_failure(c.error, true) : critical_error(critical_write_fault);
}

// DOS's read-only attribute is the owner's write bit, whoever runs the program.
inline bool owner_writable(const host_info &info) {
    return owner_may(info, owner_write);
}
inline bool owner_readable(const host_info &info) {
    return owner_may(info, owner_read);
}

// Runs one service: a try, and while it meets critical errors, the handler's answer. Retry
// tries again; Ignore lets the call go on as if the access had worked (ignored() says what
// the call then returns); Fail (and Abort) fail the call with the critical error's code.
template <class Try, class Ignored>
bool serve(disk_op op, const std::string &dos_path, int drive, bool writing, std::uint16_t *ax,
           Try try_once, Ignored ignored) {
    for (;;) {
        const int fault = disk_access(op, dos_path);
        attempt a = fault >= 0 ? critical_error(static_cast<std::uint8_t>(fault)) : try_once();
        if (a.done) {
            *ax = a.ax;
            return a.ok;
        }
        const auto code = static_cast<std::uint8_t>(a.critical);
        const std::uint8_t answer = raise_critical(code, drive, writing);
        if (answer == int24_retry) continue;
        if (answer == int24_ignore)
            a = ignored(code);
        else
            a = failure(critical_to_error(code));
        *ax = a.ax;
        return a.ok;
    }
}

// The failure an ignored path service reports: it could not be done.
inline attempt path_ignored(std::uint8_t code) {
    return failure(critical_to_error(code));
}

// A path as a service got it: its canonical form, or the error that it cannot name anything.
struct located {
    dos_path path;
    std::uint16_t error = 0;
};

inline located locate(const char *path) {
    located l;
    l.error = canonical_path(path, l.path);
    return l;
}

// Where a service that changes the disk works: the disk in the drive, the host directory
// that holds the last name, and what stands there under that name.
struct change_target {
    disk_state *disk = nullptr;
    std::string parent;
    host_entry entry;
};

// The checks every such service makes first, in DOS's order: a disk in the drive, one that is
// not write-protected, a name to work on, the directories on the way to it. False, with the
// outcome in stop, when the service cannot go on.
bool find_target(const dos_path &path, int drive, change_target &t, attempt &stop);

// A service that changes the disk at one path: the path located, served as op, and change
// given the path and what find_target found for it once those checks have passed.
template <class Change>
bool serve_change(disk_op op, const char *path, std::uint16_t *ax, Change change) {
    const located l = locate(path);
    if (l.error != 0) return (*ax = l.error), false;
    return serve(
        op, l.path.text(), l.path.drive, true, ax,
        [&]() -> attempt {
            change_target t;
            if (attempt stop; !find_target(l.path, l.path.drive, t, stop)) return stop;
            return change(l.path, t);
        },
        path_ignored);
}

} // namespace pc
