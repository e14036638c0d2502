// The seam's clock on a POSIX host (the coarse clock, which only Linux has, is in
// host_linux.cpp).
#include "platform/seam/clock.h"

#include <ctime>

namespace pc {

std::int64_t seconds_now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

local_time local_time_of(std::int64_t seconds) {
    const std::time_t when = static_cast<std::time_t>(seconds);
    std::tm t{};
    // localtime_r, unlike localtime, keeps nothing in a buffer of the C library's own.
    ::localtime_r(&when, &t);
    return local_time{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

} // namespace pc
