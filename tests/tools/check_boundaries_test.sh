#!/bin/bash
# The boundary check on small trees of its own, under the real map (tools/boundaries.map):
# each case is one file holding one include. A forbidden one must fail the check with a line naming the file;
# an allowed one must pass it silently.
set -u
source_dir=${1:?usage: check_boundaries_test.sh SOURCE_DIR}
check="$source_dir/tools/check_boundaries.sh"

cases=(
    'pass|ui/boxes.cpp|#include "dos/util.h"'
    'fail|ui/disp.cpp|#include "dos/util.h"'
    'pass|installer/setup.cpp|#include "startup/startup.h"'
    'fail|installer/steps.cpp|#include "startup/startup.h"'
    'fail|ui/alert.cpp|#include "installer/steps.h"'
    'fail|dos/stdio.h|#include "transfer/buffers.h"'
    'pass|transfer/read_pass.cpp|#include "dos/stdio.h"'
    'pass|startup/startup.cpp|#include "installer/setup.h"'
    'fail|installer/sets.h|#include "platform/machine/machine.h"'
    'fail|ui/disp.cpp|#include "platform/bios/video.h"'
    'pass|installer/sets.h|#include "platform/far_ptr.h"'
    'pass|ui/disp.cpp|#include "platform/pc.h"'
    'fail|ui/disp.cpp|#include <unistd.h>'
    'fail|dos/stdio.cpp|#include <curses.h>'
    'pass|ui/disp.cpp|#include <cstdint>'
    'fail|platform/dos/critical.cpp|#include <curses.h>'
    'fail|platform/backends/headless.cpp|#include <term.h>'
    'pass|platform/backends/curses_display.cpp|#include <term.h>'
    'fail|platform/backends/terminal.cpp|#include <curses.h>'
    'fail|platform/dos/memory.cpp|#include "ui/boxes.h"'
    'fail|platform/dos/memory.cpp|#include <sys/mman.h>'
    'fail|platform/dos/dos_files.cpp|#include <unistd.h>'
    'pass|platform/seam/host_posix.cpp|#include <unistd.h>'
    'pass|platform/dos/dos_files.cpp|#include "platform/seam/files.h"'
    'fail|platform/host/file_io.cpp|#include <sys/stat.h>'
    'fail|platform/bios/video.cpp|#include <unistd.h>'
    'fail|platform/backends/headless.cpp|#include <unistd.h>'
    'fail|platform/machine/machine.cpp|#include <signal.h>'
    'pass|platform/machine/machine.cpp|#include "platform/seam/signals.h"'
    'pass|platform/backends/terminal.cpp|#include <unistd.h>'
    'pass|platform/backends/tty_input.cpp|#include <poll.h>'
    'pass|platform/backends/curses_display.cpp|#include <sys/ioctl.h>'
    'pass|platform/backends/pictures.cpp|#include <png.h>'
    'fail|platform/backends/dumps.cpp|#include <png.h>'
    'pass|platform/seam/host_linux.cpp|#include <sys/vfs.h>'
    'fail|platform/seam/files.h|#include "platform/base/warn.h"'
    'pass|tests/ui/disp_test.cpp|#include "platform/machine/machine.h"'
    'fail|extra/thing.cpp|#include <cstdint>'
    'pass|platform/dos/dos_files.cpp|#include "platform/host/journal.h"'
    'fail|platform/host/journal.cpp|#include "platform/dos/drive_table.h"'
    'fail|platform/dos/critical.cpp|#include "platform/backends/dumps.h"'
    'fail|platform/dos/service.h|#include "platform/machine/machine.h"'
    'fail|platform/backends/status_line.cpp|#include "platform/host/journal.h"'
    'pass|platform/machine/machine.cpp|#include "platform/backends/backend.h"'
    'fail|platform/base/warn.h|#include "platform/host/file_io.h"'
    'fail|platform/base/warn.cpp|#include <unistd.h>'
    'pass|platform/host/file_io.cpp|#include "platform/base/warn.h"'
    'pass|platform/pc.h|#include "platform/far_ptr.h"'
    'fail|platform/pc.h|#include "platform/dos/memory.h"'
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
for c in "${cases[@]}"; do
    IFS='|' read -r expect file text <<<"$c"
    tree="$work/tree"
    rm -rf "$tree"
    mkdir -p "$tree/$(dirname "$file")"
    mkdir -p "$tree/tools"
    cp "$source_dir/tools/boundaries.map" "$tree/tools/"
    printf '%s\n' "$text" >"$tree/$file"
    out=$(bash "$check" "$tree" 2>&1)
    status=$?
    if [ "$expect" = pass ] && { [ "$status" -ne 0 ] || [ -n "$out" ]; }; then
        echo "FAIL: $file with $text was refused (status $status): $out"
        failures=$((failures + 1))
    elif [ "$expect" = fail ] && { [ "$status" -ne 1 ] || [[ "$out" != *"$file"* ]]; }; then
        echo "FAIL: $file with $text was let through (status $status): $out"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ]
