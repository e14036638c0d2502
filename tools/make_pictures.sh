#!/usr/bin/env bash
# Makes the README's pictures of the installer's screens: runs kzp headless on a demo PC
# with --pictures and keeps the pictures of the screens worth showing, found by their text.
# Usage: tools/make_pictures.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=${1:-build}
out=${2:-docs}
kzp=$build/kzp
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tools=$(dirname "$0")

# The number of the first dump whose text has the words.
dump_with() { # screens words
    awk -v words="$2" '/^=== screen /{n=$3; sub(":", "", n)} index($0, words){print n; exit}' "$1"
}

# keep RUN WORDS NAME: the picture of the first screen of run RUN with WORDS, as OUT/NAME.png.
keep() {
    local n
    n=$(dump_with "$work/$1/screens.txt" "$2")
    if [ -z "$n" ]; then
        echo "make_pictures: no screen of run $1 shows \"$2\"" >&2
        exit 1
    fi
    cp "$work/$1/pictures/$(printf %03d "$n").png" "$out/$3.png"
}

# run NAME KEYS OPTIONS...: a run on a fresh demo PC, floppy A: holding the installation disk
# and the three game disks.
run() {
    local name=$1 keys=$2
    shift 2
    "$tools/make_demo_pc.sh" "$work/pc" >/dev/null
    mkdir -p "$work/$name/pictures"
    local pc=$work/pc status=0
    "$kzp" --floppy "A:$pc/install,$pc/game2,$pc/game3,$pc/game4" --keys "$keys" \
        --screens "$work/$name/screens.txt" --pictures "$work/$name/pictures" "$@" || status=$?
    if [ "$status" != 0 ]; then
        echo "make_pictures: run $name ended with status $status" >&2
        exit 1
    fi
}

mkdir -p "$out"
install="Enter insert:A:2 Enter insert:A:3 Enter insert:A:4 Enter insert:A:1 Enter Enter"

# A whole floppy install, traced to find a write of the new set onto a game disk.
run traced "$install" --trace "$work/trace.txt"
access=$(awk '$2 == "write" && $3 == "A:\\S1.SSS" {print $1; exit}' "$work/trace.txt")

# The same install, with a dump in the middle of that write: the progress box.
run install "$install" --dump-at "$access"
keep install "You are about to install" first-alert
keep install "Please insert your Q37 Game Disk #2" disk-prompt
keep install "Writing S1.SSS" progress
keep install "We are finished installing" finished

# Game Disk #2 write-protected: the disk-error dialog and the help of its causes.
run error "Enter insert:A:2 Enter F1 Esc Esc Esc Enter" --protect A:2
keep error "Disk is write protected" disk-error
keep error "Usually this error occurs" disk-error-causes

echo "pictures made in $out"
