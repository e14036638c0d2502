#!/usr/bin/env bash
# Makes a demo PC in a folder for one build, kzp (the default) or kzp35: a Scenario
# Installation Disk, the game disks of that build's game disk set holding set 1 (for kzp Game
# Disks #2, #3 and #4, for kzp35 Game Disks #1 and #2), and a hard disk with the game in
# \BELKORA\Q37. The files are small stand-ins of our own with the names the installer moves;
# MNAME.DAT of set 1 holds "TRAINING" and a NUL, as the game's does. An existing demo PC is
# made afresh.
set -euo pipefail
pc=${1:-demo-pc}
build=${2:-kzp}
case $build in
kzp) games="game2 game3 game4" program=KZP.EXE ;;
kzp35) games="game1 game2" program=KZP35.EXE ;;
*)
    echo "usage: $0 [FOLDER [kzp|kzp35]]" >&2
    exit 2
    ;;
esac
rm -rf "$pc"
mkdir -p "$pc"/{install/SS1,install/SS2,install/UPDATE,hard/BELKORA/Q37}
for g in $games; do mkdir -p "$pc/$g"; done

group1="TOP.DAT MNAME.DAT"
group2="S0.SSS S1.SSS S2.SSS S3.SSS S4.SSS S5.SSS S6.SSS TRRPCK2.GI TRRPCK3.GI"
group3="W2.WLD W3.WLD W4.WLD W6.WLD TRRPCK2.TBL TRRPCK3.TBL"

scenario() { # set dir files...
    local set=$1 dir=$2; shift 2
    for f in "$@"; do
        case $f in
        MNAME.DAT) if [ "$set" = 1 ]; then printf 'TRAINING\0' >"$dir/$f"; else printf 'KZPSCENE\0' >"$dir/$f"; fi ;;
        TOP.DAT) printf 'Top scores of set %s\n' "$set" >"$dir/$f" ;;
        *) printf 'Set %s: %s\n' "$set" "$f" >"$dir/$f" ;;
        esac
    done
}

# The installation disk: the program, set 2 in \SS2, the update files in \UPDATE, and an
# empty \SS1 for the set the game came with.
printf 'KZP demo program file\n' >"$pc/install/$program"
scenario 2 "$pc/install/SS2" $group1 $group2 $group3
for f in TRRPCK4.GI TRRPCK4.TBL KZP.EXE; do printf 'Update file %s\n' "$f" >"$pc/install/UPDATE/$f"; done

# The game disks with their marker files: for kzp Game Disks #2, #3 and #4, one group each
# and W0.WLD on #4; for kzp35 Game Disk #1 with the first group, #2 with the other two.
if [ "$build" = kzp ]; then
    scenario 1 "$pc/game2" $group1
    scenario 1 "$pc/game3" $group2
    scenario 1 "$pc/game4" $group3
    printf 'W0 world\n' >"$pc/game4/W0.WLD"
else
    scenario 1 "$pc/game1" $group1
    scenario 1 "$pc/game2" $group2 $group3
fi

# The game installed on a hard disk.
scenario 1 "$pc/hard/BELKORA/Q37" $group1 $group2 $group3
printf 'Q37 game program\n' >"$pc/hard/BELKORA/Q37/PS.EXE"
echo "demo PC made in $pc"
