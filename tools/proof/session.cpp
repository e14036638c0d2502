/*
 * Runs a program as a child process whose keys come from one pipe, whose dumps go to a second and
 * whose stderr goes to a third. A session is used in turns: next blocks until a dump is complete,
 * the caller picks an answer and send writes it. finish comes last, as it closes the keys, reads
 * the remaining dumps and only then collects the exit status and stderr. run_batch has no such
 * exchange and gathers stderr until it closes.
 */
#include "tools/proof/session.h"

#include "tests/support/spawn.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace proof {

namespace {

// Pipes are moved above the descriptors the child is given, and closed there on exec.
void high_pipe(int fds[2]) {
    int p[2];
    if (pipe(p) != 0) std::abort();
    for (int i = 0; i < 2; ++i) {
        // Takes the lowest free descriptor from 10 up, so no end can sit on 2, 3 or 4, where the
        // child's copies go. Were the child to keep the write end of its own keys, closing keys_
        // would not end its input.
        fds[i] = fcntl(p[i], F_DUPFD_CLOEXEC, 10);
        close(p[i]);
    }
}

std::string drain(int fd) {
    std::string text;
    char buf[4096];
    ssize_t n = 0;
    while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    return text;
}

} // namespace

session::session(const std::string &binary, const std::vector<std::string> &options) {
    int keys[2];
    int screens[2];
    int err[2];
    high_pipe(keys);
    high_pipe(screens);
    high_pipe(err);
    std::vector<std::string> args = {binary};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"--keys-file", "/dev/fd/3", "--screens", "/dev/fd/4"});
    pid_ = test::spawn(
        args, {"/dev/null", "/dev/null", "", {{keys[0], 3}, {screens[1], 4}, {err[1], 2}}});
    // The parent gives up the child's ends, or reads of screens_ and err_ would not meet end of
    // file when the child exits.
    close(keys[0]);
    close(screens[1]);
    close(err[1]);
    keys_ = keys[1];
    screens_ = screens[0];
    err_ = err[0];
    // A program that has ended must not take us with it when we write to its keys.
    std::signal(SIGPIPE, SIG_IGN);
}

session::~session() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        test::wait_exit(pid_);
    }
    for (int fd : {keys_, screens_, err_})
        if (fd >= 0) close(fd);
}

bool session::read_line(std::string &line, int timeout_ms) {
    for (;;) {
        // Bytes behind the newline stay for the next call: from "ab\ncd" the line is "ab" and "cd"
        // waits. timeout_ms starts anew at each poll, so it bounds a silence, not the whole line.
        const auto nl = pending_.find('\n');
        if (nl != std::string::npos) {
            line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return true;
        }
        pollfd p{screens_, POLLIN, 0};
        const int r = poll(&p, 1, timeout_ms);
        if (r == 0) {
            timed_out_ = true;
            // A program that never started has no process: -1 would signal every one of ours.
            if (pid_ > 0) kill(pid_, SIGKILL);
            return false;
        }
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        char buf[8192];
        const ssize_t n = read(screens_, buf, sizeof buf);
        if (n <= 0) return false;
        pending_.append(buf, static_cast<std::size_t>(n));
    }
}

bool session::next(screen &s, int timeout_ms) {
    std::string line;
    while (read_line(line, timeout_ms)) {
        if (!test::read_dump_line(dumps_, line)) continue;
        s = dumps_.dumps.back();
        // Only the last dump can still take lines (its attributes).
        dumps_.dumps.erase(dumps_.dumps.begin(), dumps_.dumps.end() - 1);
        return true;
    }
    return false;
}

void session::send(const std::vector<std::string> &events) {
    std::string text;
    for (const std::string &e : events) text += e + "\n";
    const char *p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // A pipe may take only part of the text. "insert:A:2" and "Enter" make 17 bytes; if 11 go
        // out, the next round writes the last 6.
        const ssize_t n = write(keys_, p, left);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

outcome session::finish() {
    outcome o;
    close(keys_);
    keys_ = -1;
    screen s;
    // Reading on keeps the dump pipe from filling and blocking the program before it can exit. A
    // silence here can still set timed_out_, so that is copied afterwards.
    while (next(s)) {
    }
    o.timed_out = timed_out_;
    o.status = test::wait_exit(pid_);
    pid_ = -1;
    o.err = drain(err_);
    return o;
}

outcome run_batch(const std::string &binary, const std::vector<std::string> &options,
                  int timeout_ms) {
    int err[2];
    high_pipe(err);
    std::vector<std::string> args = {binary};
    args.insert(args.end(), options.begin(), options.end());
    const pid_t pid = test::spawn(args, {"/dev/null", "/dev/null", "", {{err[1], 2}}});
    close(err[1]);
    outcome o;
    std::string text;
    for (;;) {
        pollfd p{err[0], POLLIN, 0};
        const int r = poll(&p, 1, timeout_ms);
        if (r == 0) {
            o.timed_out = true;
            if (pid > 0) kill(pid, SIGKILL);
            break;
        }
        if (r < 0 && errno == EINTR) continue;
        char buf[4096];
        const ssize_t n = read(err[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(err[0]);
    o.status = test::wait_exit(pid);
    o.err = text;
    return o;
}

} // namespace proof
