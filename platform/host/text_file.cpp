#include "platform/host/text_file.h"
#include "platform/seam/files.h"

#include <algorithm>

namespace pc {

bool read_text_file(const std::string &path, std::string &text, std::size_t limit) {
    text.clear();
    // Opened without waiting, and read only if it is a plain file: a FIFO would wait for a
    // writer, a device never end.
    host_handle h = no_handle;
    host_info info;
    if (open_plain_file(current_dir, path, links::follow, h, info)) return false;
    char buffer[65536];
    bool ok = true;
    while (text.size() <= limit) {
        const std::size_t want = std::min(sizeof buffer, limit + 1 - text.size());
        std::size_t n = 0;
        const host_error e = read_some(h, buffer, want, n);
        if (e == host_errc::interrupted) continue;
        if (e || n == 0) {
            ok = !e;
            break;
        }
        text.append(buffer, n);
    }
    close_handle(h);
    return ok;
}

std::vector<std::string_view> text_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        // The views point into the caller's buffer, which must outlive them.
        lines.push_back(text.substr(0, nl));
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

} // namespace pc
