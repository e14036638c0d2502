// Reading the terminal's bytes: a wait that a watched signal cuts short, and a read of
// whatever the terminal has sent, which the decoder takes a byte at a time.
#include "platform/backends/tty_input.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace pc {

namespace {

using steady = std::chrono::steady_clock;

// What a wait for the terminal came to.
enum class waited : std::uint8_t { ready, none, lost };

// Waits until stdin has a byte, the deadline passes (none: no deadline) or, where signals_cut,
// a watched signal comes.
waited wait_input(tty_source &in, const steady::time_point *deadline, bool signals_cut) {
    for (;;) {
        timespec ts{};
        if (deadline != nullptr) {
            const auto left = std::max(steady::duration::zero(), *deadline - steady::now());
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            ts.tv_sec = static_cast<time_t>(ns / 1000000000);
            ts.tv_nsec = static_cast<long>(ns % 1000000000);
        }
        // The signals are held from the look at the flags until ppoll waits with them let in
        // again, so that one arriving in between still cuts the wait short.
        sigset_t before;
        sigprocmask(SIG_BLOCK, &in.watched, &before);
        if (signals_cut && in.signalled != nullptr && in.signalled()) {
            sigprocmask(SIG_SETMASK, &before, nullptr);
            return waited::none;
        }
        pollfd pfd{STDIN_FILENO, POLLIN, 0};
        const int ready = ppoll(&pfd, 1, deadline == nullptr ? nullptr : &ts, &before);
        const int error = errno;
        sigprocmask(SIG_SETMASK, &before, nullptr);
        if (ready < 0 && error == EINTR) continue;
        if (ready < 0) return waited::lost;
        return ready == 0 ? waited::none : waited::ready;
    }
}

} // namespace

int tty_source::get(int wait_ms) {
    if (pushed >= 0) {
        const int b = pushed;
        pushed = -1;
        return b;
    }
    if (at < size) return buffer[at++];
    if (lost) return -1;
    const steady::time_point deadline = steady::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        // Within a sequence (a wait of its own length) a signal waits for the sequence's end.
        const waited w = wait_input(*this, wait_ms < 0 ? nullptr : &deadline, wait_ms < 0);
        if (w == waited::none) return -1;
        if (w == waited::lost) {
            lost = true;
            return -1;
        }
        const ssize_t n = read(STDIN_FILENO, buffer.data(), buffer.size());
        if (n > 0) {
            size = static_cast<std::size_t>(n);
            at = 1;
            return buffer[0];
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        lost = true;
        return -1;
    }
}

bool tty_source::ready_within(int wait_ms) {
    if (pushed >= 0 || at < size || lost) return true;
    const steady::time_point deadline = steady::now() + std::chrono::milliseconds(wait_ms);
    const waited w = wait_input(*this, &deadline, true);
    if (w == waited::lost) lost = true;
    return w != waited::none;
}

} // namespace pc
