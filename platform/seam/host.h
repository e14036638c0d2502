// The seam between the virtual PC and the host it runs on: every host facility platform/
// uses, in a few headers named for what they hold, each with its own small types. Above it no
// file of platform/ includes a host header (but the terminal back end, which is the tty, and
// the pictures' libpng and zlib); below it the POSIX implementation, host_posix.cpp and the
// files beside it, names in host_linux.cpp each call that only Linux has, so that a port
// knows what to replace; the Windows one is in the *_win32.cpp files beside them.
//   errors.h     the typed errors, each with the host's own number for its text
//   files.h      files and folders: handles, what the host says of a file, the *at calls,
//                listings, locks, syncs, free space, canonical paths, temporary folders
//   processes.h  this process's id, child processes, the ways out that clean nothing up
//   memory.h     memory that reads as zeros
//   signals.h    the signals that ask a run to end
//   clock.h      the coarse clock, the time in seconds, and local time
#pragma once

#include "platform/seam/clock.h"
#include "platform/seam/errors.h"
#include "platform/seam/files.h"
#include "platform/seam/memory.h"
#include "platform/seam/processes.h"
#include "platform/seam/signals.h"
