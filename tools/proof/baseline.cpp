/*
 * Reads the windows in which a loss is expected and decides whether a given access of a good run
 * falls in one. read_baseline keeps FROM and TO as pattern text; known_loss matches them against
 * the good run afresh on each call, so a window moves with the trace and holds no numbers of its
 * own. Nothing is kept between calls.
 */
#include "tools/proof/baseline.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace proof {

namespace {

char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// A glob whose '*' and '?' stay within one name of a DOS path, so that "A:\*" is the root of
// A: and "A:\SS1\*" what lies in \SS1; "**" crosses names too.
bool glob(const char *p, const char *t) {
    for (; *p != '\0'; ++p, ++t) {
        if (*p == '*') {
            const bool any = p[1] == '*';
            const char *after = any ? p + 2 : p + 1;
            for (const char *rest = t;; ++rest) {
                if (glob(after, rest)) return true;
                // The rest of the pattern is tried before this stop, so a star may match nothing
                // or end right at a backslash. With "A:\*" and "A:\SS1\X" the star halts after
                // SS1, and the match fails.
                if (*rest == '\0' || (*rest == '\\' && !any)) return false;
            }
        }
        if (*t == '\0' || (*p == '?' ? *t == '\\' : upper(*p) != upper(*t))) return false;
    }
    return *t == '\0';
}

bool matches(const std::string &pattern, const disk_access &a) {
    // Only the first colon splits: "write:A:\*" gives the operation "write" and the path "A:\*".
    const auto colon = pattern.find(':');
    if (colon == std::string::npos) return false;
    const bool any_op = pattern.compare(0, colon, "*") == 0;
    return (any_op || pattern.compare(0, colon, a.op) == 0) &&
           glob(pattern.c_str() + colon + 1, a.path.c_str());
}

bool name_fits(const std::string &field, const std::string &name) {
    return field == "*" || field == name;
}

} // namespace

bool read_baseline(const std::string &path, std::vector<known_window> &windows,
                   std::string &message) {
    std::ifstream in(path);
    if (!in) {
        message = "cannot read the baseline " + path;
        return false;
    }
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        known_window w;
        // A line left blank once its comment is cut off is skipped, but still counts in n for
        // messages.
        if (!(fields >> w.operation)) continue;
        std::string extra;
        const bool read = static_cast<bool>(fields >> w.build >> w.kind >> w.from);
        if (read && !(fields >> w.to)) w.to.clear();
        // When TO is missing the stream has already failed, so reading extra fails too and four
        // fields pass.
        if (!read || (fields >> extra) || w.from.find(':') == std::string::npos ||
            (!w.to.empty() && w.to.find(':') == std::string::npos)) {
            message = path + ":" + std::to_string(n) + ": expected OPERATION BUILD KIND FROM [TO]";
            return false;
        }
        windows.push_back(w);
    }
    return true;
}

bool known_loss(const std::vector<known_window> &windows, const std::string &operation,
                const std::string &build, const std::string &kind,
                const std::vector<disk_access> &good_run, int number) {
    for (const known_window &w : windows) {
        if (!name_fits(w.operation, operation) || !name_fits(w.build, build) ||
            !name_fits(w.kind, kind))
            continue;
        // Zero means no match yet, so accesses must be numbered from 1.
        int first = 0;
        int last = 0;
        for (const disk_access &a : good_run) {
            if (w.to.empty()) {
                if (a.number == number && matches(w.from, a)) return true;
                continue;
            }
            if (first == 0 && matches(w.from, a)) first = a.number;
            if (matches(w.to, a)) last = a.number;
        }
        // If FROM matches 4 and 9 and TO matches 6 and 12, the window is 4 to 12. A TO that
        // matches only before 4 leaves it empty.
        if (first != 0 && first <= number && number <= last) return true;
    }
    return false;
}

} // namespace proof
