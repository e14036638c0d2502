#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a number of runs, from its seed corpus (copied,
# so that what the fuzzer finds stays out of the repository). Fails on the first crash.
# usage: tools/fuzz/run.sh BUILD_DIR RUNS
set -euo pipefail
build=$(cd "$1" && pwd)
runs=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in options dos_names keys mname dosbox_conf; do
    mkdir -p "$work/$target"
    cp "$here/corpus/$target/"* "$work/$target/"
    if ! (cd "$work" && "$build/tools/fuzz/fuzz_$target" -runs="$runs" -seed=1 \
            -max_len=512 "$work/$target" >"$work/$target.log" 2>&1); then
        echo "fuzz_$target: FAILED"
        tail -40 "$work/$target.log"
        exit 1
    fi
    echo "fuzz_$target: $(grep -o 'Done [0-9]* runs' "$work/$target.log"), no crash"
done
