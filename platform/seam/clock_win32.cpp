// The seam's clock on Windows: the system time, which Windows keeps to its tick, and the local
// time of the C runtime.
#include "platform/seam/clock.h"
#include "platform/seam/win32.h"

#include <ctime>

namespace pc {

host_time coarse_time_now() {
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    const std::int64_t since = static_cast<std::int64_t>(
        ((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime) -
        116444736000000000ULL);
    return host_time{since / 10000000, static_cast<std::int32_t>(since % 10000000 * 100)};
}

std::int64_t seconds_now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

local_time local_time_of(std::int64_t seconds) {
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm t{};
    // localtime_s, unlike localtime, keeps nothing in a buffer of the C library's own.
    ::localtime_s(&t, &when);
    return local_time{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

} // namespace pc
