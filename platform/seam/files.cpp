// The calls of the seam made of its other calls, the same on every host.
#include "platform/seam/files.h"

namespace pc {

host_error open_plain_file(host_handle dir, const std::string &name, links link, host_handle &out,
                           host_info &info) {
    const open_flags flags{.no_follow = link == links::no_follow, .non_blocking = true};
    if (const host_error e = open_at(dir, name, flags, out)) return e;
    host_error e = info_of(out, info);
    if (!e && info.kind != file_kind::file) e = host_error_of(host_errc::invalid);
    if (e) {
        close_handle(out);
        out = no_handle;
    }
    return e;
}

} // namespace pc
