// The journal's files on the host, shared by the recording and the rollback.
//
// A disk's journal is a directory beside the disk's own (".NAME.kzp~journal" in its parent,
// or ".kzp~journal" inside it where the parent takes no new names). It holds:
//   log     one line per note, in the order made, after the journal's own first lines
//           (journal_log.h writes and reads them, each field escaped after its F line):
//           F <format>                 the log's format
//           R <run>                    the run's name
//           D <disk>                   a disk of the run: those changed before this one and
//                                      this one; the run's first journal gets one more for
//                                      each disk that joins later
//           K <saved> <state> <path>   the old state of path; <saved> the kept file or "-"
//           N <state> <path>           a state the run gives path
//   1, 2    the old files, hard links of them (or copies, c1, c2, where there are no links)
// A journal without a log, or whose log names no run, has nothing to undo. (A journal of the
// earlier layout names its run and disks in a file "disks" beside a log of K and N lines.)
// <state> is "none", "d" (a directory), "*" (any: written in place), "f:INODE:SIZE:MTIME", or
// in a K line "=": the state of the kept file, a link of the old one.
// A folder where the run makes its hidden files is named by a line before the first of them,
// unless a line names it already. A second K line for a path keeps a file found there after
// all where the first said "none".
#pragma once

#include "platform/seam/files.h"

#include <string>
#include <vector>

namespace pc {

std::vector<std::string> journal_places(const std::string &root);
// The state of a host path as the log writes it; of one whose link (not followed) the host has
// described.
std::string host_state(const std::string &path);
std::string stat_state(const host_info &info);
// Removes a journal directory: its log first, which ends the journal in one step, then its
// kept files (known: their names, when the caller knows them all; a folder left with more, or
// without known, is listed) and the directory.
void remove_journal(const std::string &dir, const std::vector<std::string> *known = nullptr);
// Removes a journal directory whatever it holds.
void clear_journal(const std::string &dir);
bool read_lines(const std::string &path, std::vector<std::string> &lines);
std::string last_name(const std::string &path);
std::string parent_of(const std::string &path); // "" for a name without a folder

// Puts back the disks of one run from its journals (dirs[i] the journal of roots[i]); the
// run's own hidden files (named for pid) go too. False, with a message, when a file has
// changed since the run or a log names a place outside its disk, and then nothing is
// touched; or when the host refuses a step (a kept file that cannot be renamed back), and
// then the message names the file and the host's reason, the disks are as far as the undo
// got, and the journals must be kept. count: the files put back or removed.
bool roll_back(const std::vector<std::string> &dirs, const std::vector<std::string> &roots,
               const std::string &pid, int &count, std::string &message);

} // namespace pc
