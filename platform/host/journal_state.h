// The state of the running run's journals, shared by the files of the journal: the notes
// made during the run, its start and its two ends. Private to the journal.
#pragma once

#include "platform/host/journal.h"
#include "platform/seam/files.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace pc {

struct open_journal {
    journal_place *place = nullptr;           // the disk's folder, which the start locked
    std::string root;                         // its path (place->root)
    std::string dir;                          // its journal
    host_handle log = no_handle;              // the log, open for appending
    std::string header;                       // the log's first lines, until they are written
    std::set<std::string> kept;               // paths whose old state is kept already
    std::map<std::string, std::string> given; // the state each path was last noted to take
    std::map<std::string, std::set<std::string>> noted; // every state the log names for a path
    std::set<std::string> swept_folders; // folders the log names, whose hidden files of the
                                         // run a rollback removes ("" the disk's own)
    std::string assumed_vacant;     // the path of the last note, where it said nothing stood there
                                    // without a look (a move in, a rename to a vacant name): a
                                    // file found there after all is kept by a second line
    std::vector<std::string> files; // the kept files the journal holds
    unsigned saved = 0;             // old files kept so far
    bool listed = false;            // the run's first journal names this disk
    std::int64_t logged = 0;        // the log's bytes, each line whole
};

struct journal_state {
    std::vector<journal_place *> places; // the places this run locked, in the order given
    std::vector<open_journal> open;      // the journals of this run, in the order opened
    std::string pid;
    std::string run; // this run's name in its journals
    unsigned segment = 0;
    std::string notice;
    std::set<std::string> unjournalled; // disks told of already: no journal could be made
};

extern journal_state journal;

// The run's next name: a new one after each commit or rollback, as the program goes on.
void next_segment();
// Rolls back one run's journals (dirs[i] of roots[i], made by process pid) and drops them;
// false, with the journals kept, when a file has changed since (nothing touched) or one
// cannot be put back.
bool settle(const std::vector<std::string> &dirs, const std::vector<std::string> &roots,
            const std::string &pid, std::string &message);
// Closes the logs a committed run left open.
void close_retired_logs();

} // namespace pc
