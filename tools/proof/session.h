// One run of kzp or kzp35 driven as a user drives it: the program's dumps are read as it
// waits for a key, and the events to answer are written back, one wait at a time.
#pragma once

#include "tests/support/screen_dump.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace proof {

// A dump as the program waits for a key (or leaves), its rows of glyphs read.
using screen = test::dump;

struct outcome {
    int status = -1;        // exit status, or 128 + signal
    bool timed_out = false; // no dump for too long: the run was killed
    std::string err;        // what it wrote on stderr (sanitizer reports land here)
};

class session {
  public:
    // Starts binary with options, its keys from a pipe and its dumps into another.
    session(const std::string &binary, const std::vector<std::string> &options);
    ~session();
    session(const session &) = delete;
    session &operator=(const session &) = delete;

    // The next dump, or false once the program has ended (or is killed after a silence of
    // timeout_ms).
    bool next(screen &s, int timeout_ms = 20000);
    void send(const std::vector<std::string> &events);
    pid_t pid() const { return pid_; }
    // Waits for the end (closing the keys pipe first, so a waiting program ends with 3).
    outcome finish();

  private:
    pid_t pid_ = -1;
    int keys_ = -1;
    int screens_ = -1;
    int err_ = -1;
    std::string pending_;     // bytes of the dumps read but not yet taken
    test::dump_reader dumps_; // the lines of the dumps taken so far
    bool timed_out_ = false;
    bool read_line(std::string &line, int timeout_ms);
};

// Runs to the end with a fixed list of events (as --keys does), killed after timeout_ms.
outcome run_batch(const std::string &binary, const std::vector<std::string> &options,
                  int timeout_ms = 30000);

} // namespace proof
