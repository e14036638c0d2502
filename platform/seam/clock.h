// The host's clock as platform/ reads it, private to platform/.
#pragma once

#include <cstdint>

namespace pc {

// A time of the host's clock: seconds since 1970 (UTC) and the nanoseconds after them.
struct host_time {
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;
    bool operator==(const host_time &) const = default;
};

// The time now, as coarsely as the host keeps it cheaply (to a tick of a few milliseconds):
// about as fine as the stamps a file system gives a change of names, and asked without a
// host call.
host_time coarse_time_now();
// The time now in whole seconds since 1970 (UTC).
std::int64_t seconds_now();

// A time in the host's local time zone.
struct local_time {
    int year = 1970; // e.g. 1994
    int month = 1;   // 1 to 12
    int day = 1;     // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0; // 0 to 60 (a leap second)
};
local_time local_time_of(std::int64_t seconds);

} // namespace pc
