#!/usr/bin/env bash
# The benchmark: kzp's hard-disk install (from a hard-disk directory) and hard-disk switch,
# headless, side by side with the same copies made by cp, one cp per directory copied.
# It reports wall time, peak memory, system calls against the least the file work needs, and
# how the time grows with the size of the scenario set. Nothing here asserts a time.
#
#     tools/bench/run.sh BUILD_DIR [--readme] [--runs N]
#
# BUILD_DIR holds kzp. --readme prints the tables a second time as Markdown, with the machine.
# Every timed run starts from a fresh copy of a template folder (made outside the timing) and
# is checked afterwards with diff -r against the folder it must come out as, so a broken run
# never counts as a fast one. BENCH_KEEP=1 keeps the work folder (in $TMPDIR or /tmp).
set -euo pipefail
shopt -s inherit_errexit

usage() { echo "usage: $0 BUILD_DIR [--readme] [--runs N]" >&2; exit 2; }
die() { echo "bench: $*" >&2; exit 1; }

[ $# -ge 1 ] || usage
build=$1; shift
readme=0
runs=31
while [ $# -gt 0 ]; do
    case $1 in
    --readme) readme=1 ;;
    --runs) [ $# -ge 2 ] || usage; runs=$2; shift ;;
    *) usage ;;
    esac
    shift
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || usage
[ -d "$build" ] || die "no build directory $build (run make build)"
kzp=$(cd "$build" && pwd)/kzp
[ -x "$kzp" ] || die "no kzp in $build (run make build)"
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/kzp-bench.XXXXXX")
trap '[ -n "${BENCH_KEEP:-}" ] || rm -rf "$work"' EXIT
root=$(cd "$here/../.." && pwd)
${CXX:-c++} -O2 -std=c++20 -Wall -Wextra -Werror -I "$root" -o "$work/measure" \
    "$here/measure.cpp" "$root/tests/support/spawn.cpp" ||
    die "could not build the measuring program (needs g++)"
measure=$work/measure

have_strace=1
command -v strace >/dev/null || have_strace=0

set_names=(TOP.DAT MNAME.DAT S0.SSS S1.SSS S2.SSS S3.SSS S4.SSS S5.SSS S6.SSS TRRPCK2.GI
    TRRPCK3.GI W2.WLD W3.WLD W4.WLD W6.WLD TRRPCK2.TBL TRRPCK3.TBL)
update_names=(TRRPCK4.GI TRRPCK4.TBL KZP.EXE)
# Bytes of the 17 files together: from 9 a file (MNAME.DAT needs "TRAINING" and its NUL) to
# the whole room of a transfer buffer.
sizes=(153 1024 16384 65536 139592)
full=139592

# --- The folders -------------------------------------------------------------------------------

# fill FILE BYTES TEXT [NAME]: NAME and a NUL when given (a MNAME.DAT), then TEXT over and over,
# cut at BYTES.
fill() {
    { if [ $# -gt 3 ]; then printf '%s\0' "$4"; fi; yes "$3" || :; } | head -c "$2" >"$1"
}

# write_set DIR SET [TOP]: the 17 files of set 1 or 2, $total bytes together, shared out as
# evenly as they go; TOP is the text of TOP.DAT, the set's own scores by default.
write_set() {
    local dir=$1 set=$2 top=${3:-"Top scores of set $2"}
    local mname=KZPSCENE
    if [ "$set" = 1 ]; then mname=TRAINING; fi
    local share=$((total / 17)) rest=$((total % 17)) i=0 n name
    for name in "${set_names[@]}"; do
        n=$((share + (i < rest ? 1 : 0)))
        i=$((i + 1))
        case $name in
        TOP.DAT) fill "$dir/$name" "$n" "$top" ;;
        MNAME.DAT) fill "$dir/$name" "$n" . "$mname" ;;
        *) fill "$dir/$name" "$n" "Set $set: $name" ;;
        esac
    done
}

write_updates() { # DIR: the update files; the source's KZP.EXE is also the program itself
    local name
    for name in "${update_names[@]}"; do printf 'Update file %s\n' "$name" >"$1/$name"; done
}

# make_folders DIR: for the set size $total, the starting folders of each operation and the
# folders each must come out as. A C: folder holds BELKORA\Q37 (the game) and KZP (the source).
make_folders() {
    local d=$1 g
    mkdir -p "$d"

    # Before the install: the game with set 1, the source directory with set 2.
    g=$d/install.start/BELKORA/Q37
    mkdir -p "$g" "$d/install.start/KZP"
    printf 'Q37 game program\n' >"$g/PS.EXE"
    write_set "$g" 1
    write_set "$d/install.start/KZP" 2
    write_updates "$d/install.start/KZP"
    # cp cannot make the two directories the installer makes, so its start has them already.
    cp -a "$d/install.start" "$d/install.cp"
    mkdir "$d/install.cp/BELKORA/Q37/SS1" "$d/install.cp/BELKORA/Q37/SS2"

    # After it: set 2 and the update files in the game, set 1 in SS1, set 2 in SS2.
    g=$d/install.want/BELKORA/Q37
    mkdir -p "$g/SS1" "$g/SS2"
    cp -a "$d/install.start/KZP" "$d/install.want/KZP"
    printf 'Q37 game program\n' >"$g/PS.EXE"
    write_set "$g" 2
    write_updates "$g"
    write_set "$g/SS1" 1
    write_set "$g/SS2" 2

    # Before the switch: as the install left it, after some games played on set 2.
    cp -a "$d/install.want" "$d/switch.start"
    write_set "$d/switch.start/BELKORA/Q37" 2 "Scores played on set 2"
    cp -a "$d/switch.start" "$d/switch.cp"

    # After it: those scores saved in SS2, set 1 back in the game.
    cp -a "$d/switch.start" "$d/switch.want"
    write_set "$d/switch.want/BELKORA/Q37" 1
    write_set "$d/switch.want/BELKORA/Q37/SS2" 2 "Scores played on set 2"
}

# --- The runs ----------------------------------------------------------------------------------

run=$work/run # every run works on this folder, as C:
game=$run/BELKORA/Q37
source=$run/KZP
kzp_run=("$kzp" --fixed "C:$run" --cd 'C:\KZP' --keys 'Enter Enter')
# kzp makes what it wrote durable before it ends, so cp is followed by the same: one sync of
# the game's file system.
cp_install=(cp "${set_names[@]/#/$game/}" "$game/SS1/"
    + cp "${set_names[@]/#/$source/}" "$game/"
    + cp "${set_names[@]/#/$source/}" "$game/SS2/"
    + cp "${update_names[@]/#/$source/}" "$game/"
    + sync -f "$game")
cp_switch=(cp "$game/TOP.DAT" "$game/SS2/"
    + cp "${set_names[@]/#/$game/SS1/}" "$game/"
    + sync -f "$game")

# timed START WANT OUT COMMAND...: one measured run from a fresh copy of START, checked against
# WANT; appends "nanoseconds peak-KB" to OUT.
timed() {
    local start=$1 want=$2 out=$3 ns kb status
    shift 3
    rm -rf "$run"
    cp -a "$start" "$run"
    read -r ns kb status < <("$measure" "$@")
    [ "$status" = 0 ] || die "$1 ended with status $status (from $start)"
    diff -r "$want" "$run" >/dev/null || die "$1 left wrong files (from $start): diff -r $want $run"
    echo "$ns $kb" >>"$out"
}

# pair ROUND SIZE OP: one run each of kzp and of cp, the one that goes first changing from round
# to round; round 0 only warms the caches up and is not kept.
pair() {
    local round=$1 d=$work/$2 op=$3 kzp_times cp_times cp_run
    if [ "$op" = install ]; then cp_run=("${cp_install[@]}"); else cp_run=("${cp_switch[@]}"); fi
    kzp_times=$d/$op.kzp.times cp_times=$d/$op.cp.times
    if [ "$round" = 0 ]; then kzp_times=/dev/null cp_times=/dev/null; fi
    if ((round % 2)); then
        timed "$d/$op.start" "$d/$op.want" "$kzp_times" "${kzp_run[@]}"
        timed "$d/$op.cp" "$d/$op.want" "$cp_times" "${cp_run[@]}"
    else
        timed "$d/$op.cp" "$d/$op.want" "$cp_times" "${cp_run[@]}"
        timed "$d/$op.start" "$d/$op.want" "$kzp_times" "${kzp_run[@]}"
    fi
}

median() { # FILE COLUMN
    sort -n -k"$2,$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}

# calls NAME COMMAND...: "all file" system calls of COMMAND as strace -c -f counts them; "file"
# takes in the calls that open, read, write, close, rename, link, delete, look at, list, lock
# and sync files.
calls() {
    local out=$work/strace.$1
    shift
    strace -c -f -o "$out" "$@" >/dev/null || die "$1 under strace failed"
    awk -v names="openat open creat read pread64 write pwrite64 close rename renameat renameat2
                   unlink unlinkat newfstatat lstat stat fstat statx getdents64 mkdir mkdirat
                   link linkat rmdir flock syncfs fsync fdatasync" '
        BEGIN { n = split(names, a); for (i = 1; i <= n; i++) file[a[i]] = 1 }
        $NF == "total" { all = $4 }
        $4 ~ /^[0-9]+$/ && ($NF in file) { sum += $4 }
        END { print all, sum + 0 }' "$out"
}

# syscalls OP: the counts of one kzp run of OP on the full set.
syscalls() {
    local d=$work/$full op=$1
    rm -rf "$run"
    cp -a "$d/$op.start" "$run"
    calls "$op" "${kzp_run[@]}"
    diff -r "$d/$op.want" "$run" >/dev/null || die "kzp under strace left wrong files ($op)"
}

echo "bench: making the folders" >&2
for total in "${sizes[@]}"; do make_folders "$work/$total"; done
# The sizes and operations take turns within each round, so that they share the machine's noise.
echo "bench: $runs rounds of a kzp and a cp run for each operation and set size" >&2
for ((round = 0; round <= runs; round++)); do
    for total in "${sizes[@]}"; do
        for op in install switch; do pair "$round" "$total" "$op"; done
    done
done

# --- The tables --------------------------------------------------------------------------------
# Each table is tab-separated, heading first; printed aligned, and as Markdown with --readme.

ms() { awk -v n="$1" 'BEGIN { printf "%.2f", n / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
tab() { local IFS=$'\t'; echo "$*"; }

d=$work/$full
table1=$(
    tab operation "kzp ms" "cp+sync ms" "kzp/cp" "kzp peak KB" "cp peak KB" "kzp/cp"
    for op in install switch; do
        kt=$(median "$d/$op.kzp.times" 1) ct=$(median "$d/$op.cp.times" 1)
        km=$(median "$d/$op.kzp.times" 2) cm=$(median "$d/$op.cp.times" 2)
        tab "$op" "$(ms "$kt")" "$(ms "$ct")" "$(ratio "$kt" "$ct")" \
            "$km" "$cm" "$(ratio "$km" "$cm")"
    done
)

# The least the work needs: a file read is open, a read with data, a read that returns 0 and
# close; a file written is create, write and close; a directory made is one call. The journal
# adds to each file written the notes of its hidden name and of its replacement, the link of
# the old file and its removal at the commit (4), and to the disk 15 calls: its lock (open,
# flock, close), the journal made (mkdir, the disks file: open, write, close, rename; the log:
# open, close) and the commit (syncfs, the journal renamed aside, its two files and the
# folder removed).
table2="(strace is missing: Debian package strace)"
loading=0
if [ "$have_strace" = 1 ]; then
    # What loading the program costs before it does anything (its libraries) is left out.
    counts=$(calls version "$kzp" --version)
    read -r _ loading <<<"$counts"
    table2=$(
        tab operation "all calls" "file calls" "files read" "files written" \
            "per file" "least per file" "x least"
        for op in install switch; do
            if [ "$op" = install ]; then r=37 w=54 m=2; else r=19 w=18 m=0; fi
            counts=$(syscalls "$op")
            read -r all file <<<"$counts"
            file=$((file - loading))
            least=$((4 * r + 3 * w + m + 4 * w + 15))
            tab "$op" "$all" "$file" "$r" "$w" "$(ratio "$file" $((r + w)))" \
                "$(ratio "$least" $((r + w)))" "$(ratio "$file" "$least")"
        done
    )
fi

table3=$(
    tab "set bytes" "install ms" "x smallest" "switch ms" "x smallest" \
        "cp install ms" "cp switch ms"
    first=$work/${sizes[0]}
    i0=$(median "$first/install.kzp.times" 1) s0=$(median "$first/switch.kzp.times" 1)
    for total in "${sizes[@]}"; do
        d=$work/$total
        i=$(median "$d/install.kzp.times" 1) s=$(median "$d/switch.kzp.times" 1)
        tab "$total" "$(ms "$i")" "$(ratio "$i" "$i0")" "$(ms "$s")" "$(ratio "$s" "$s0")" \
            "$(ms "$(median "$d/install.cp.times" 1)")" \
            "$(ms "$(median "$d/switch.cp.times" 1)")"
    done
)

cpu=$(awk -F': *' '/^model name/ { print $2; exit }' /proc/cpuinfo)
machine="$(uname -srm), ${cpu:-unknown CPU}, $(nproc) CPUs, files on $(stat -f -c %T "$work")"
titles=("Set of 17 files, $full bytes together (a full transfer buffer); cp gets SS1 and SS2 made"
    "System calls of one kzp run on that set (strace -c -f); file calls less loading ($loading)"
    "Time against the size of the set")
tables=("$table1" "$table2" "$table3")

plain() { # first column to the left, the others to the right, each as wide as its widest cell
    awk -F'\t' '
        { for (i = 1; i <= NF; i++) { c[NR, i] = $i; if (length($i) > w[i]) w[i] = length($i) }
          if (NF > nf) nf = NF }
        END { for (r = 1; r <= NR; r++) {
                  line = sprintf("%-" w[1] "s", c[r, 1])
                  for (i = 2; i <= nf; i++) line = line sprintf("  %" w[i] "s", c[r, i])
                  print line } }'
}
markdown() {
    awk -F'\t' 'NF == 1 { print; next }
        { line = "|"; for (i = 1; i <= NF; i++) line = line " " $i " |"; print line }
        NR == 1 { line = "|---|"; for (i = 2; i <= NF; i++) line = line "---:|"; print line }'
}

cp_version=$(cp --version | sed -n '1s/^cp (\(.*\)) /\1 /p')
heading="kzp against cp ($cp_version), medians of $runs runs each, alternating"
echo "$machine"
echo "$heading"
for i in 0 1 2; do
    printf '\n%s\n' "${titles[i]}"
    plain <<<"${tables[i]}"
done
if [ "$readme" = 1 ]; then
    printf '\n%s\n\n%s.\n' "Measured with \`make bench\` on $machine." "$heading"
    for i in 0 1 2; do
        printf '\n%s:\n\n' "${titles[i]}"
        markdown <<<"${tables[i]}"
    done
fi
