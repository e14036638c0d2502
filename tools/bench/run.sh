#!/usr/bin/env bash
# The benchmark: kzp's hard-disk install (from a hard-disk directory), hard-disk switch and
# floppy install (with its disk swaps), headless, side by side with the same copies made by
# cp (one cp per directory written), and by cp followed by sync -f on the disks' file system.
# It reports wall time, peak memory and system calls as ratios beside their targets, the
# system calls against the floor of the work the run did, and how the time grows with the
# size of the scenario set. Nothing here asserts a time.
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
# A child's peak memory as the kernel reports it is never below what its parent had when it
# started the child (the child begins with the parent's memory), so the measuring program is
# linked statically to keep that floor low: under a megabyte, below both programs measured.
measure_sources=("$here/measure.cpp" "$root/tests/support/spawn_posix.cpp")
${CXX:-c++} -O2 -static -std=c++20 -Wall -Wextra -Werror -I "$root" -o "$work/measure" \
    "${measure_sources[@]}" 2>/dev/null ||
    ${CXX:-c++} -O2 -std=c++20 -Wall -Wextra -Werror -I "$root" -o "$work/measure" \
        "${measure_sources[@]}" ||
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

# Set 1's three groups on Game Disks #2, #3 and #4, and the update file each of the last two
# gets.
floppy_groups=("TOP.DAT MNAME.DAT" "S0.SSS S1.SSS S2.SSS S3.SSS S4.SSS S5.SSS S6.SSS TRRPCK2.GI TRRPCK3.GI"
    "W2.WLD W3.WLD W4.WLD W6.WLD TRRPCK2.TBL TRRPCK3.TBL")
floppy_updates=("" TRRPCK4.GI TRRPCK4.TBL)

# set_floppy_copies: cp_floppy, the floppy install's copies by cp on the disks under $run: set
# 1 from the game disks into the installation disk's SS1, then each game disk's group of set 2
# (and its update file) onto it.
set_floppy_copies() {
    local i name
    cp_floppy=(cp)
    for i in 0 1 2; do
        for name in ${floppy_groups[i]}; do cp_floppy+=("$run/game$((i + 2))/$name"); done
    done
    cp_floppy+=("$run/install/SS1/")
    for i in 0 1 2; do
        cp_floppy+=(+ cp)
        for name in ${floppy_groups[i]}; do cp_floppy+=("$run/install/SS2/$name"); done
        if [ -n "${floppy_updates[i]}" ]; then
            cp_floppy+=("$run/install/UPDATE/${floppy_updates[i]}")
        fi
        cp_floppy+=("$run/game$((i + 2))/")
    done
}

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

    # Before the floppy install: the installation disk (the program, set 2 in SS2, the update
    # files, an empty SS1) and Game Disks #2 to #4 with set 1's three groups (W0.WLD on #4).
    local f=$d/floppy.start i
    mkdir -p "$f/install/SS1" "$f/install/SS2" "$f/install/UPDATE" "$f/game2" "$f/game3" \
        "$f/game4" "$d/sets/1" "$d/sets/2"
    write_set "$d/sets/1" 1
    write_set "$d/sets/2" 2
    cp -a "$d/sets/2/." "$f/install/SS2/"
    write_updates "$f/install/UPDATE"
    cp "$f/install/UPDATE/KZP.EXE" "$f/install/"
    for i in 0 1 2; do
        (cd "$d/sets/1" && cp ${floppy_groups[i]} "$f/game$((i + 2))/")
    done
    printf 'World zero\n' >"$f/game4/W0.WLD"
    cp -a "$f" "$d/floppy.cp"
    # After it: what the same copies with cp leave (kzp must leave the very same).
    cp -a "$f" "$d/floppy.want"
    (
        run=$d/floppy.want
        set_floppy_copies
        "$measure" "${cp_floppy[@]}" >/dev/null
    )
}

# --- The runs ----------------------------------------------------------------------------------

run=$work/run # every run works on this folder: C: for the hard disk, the floppies' disks
game=$run/BELKORA/Q37
source=$run/KZP
ops=(install switch floppy)
kzp_hard=("$kzp" --fixed "C:$run" --cd 'C:\KZP' --keys 'Enter Enter')
kzp_floppy=("$kzp" --floppy "A:$run/install,$run/game2,$run/game3,$run/game4"
    --keys 'Enter insert:A:2 Enter insert:A:3 Enter insert:A:4 Enter insert:A:1 Enter Enter')
cp_install=(cp "${set_names[@]/#/$game/}" "$game/SS1/"
    + cp "${set_names[@]/#/$source/}" "$game/"
    + cp "${set_names[@]/#/$source/}" "$game/SS2/"
    + cp "${update_names[@]/#/$source/}" "$game/")
cp_switch=(cp "$game/TOP.DAT" "$game/SS2/"
    + cp "${set_names[@]/#/$game/SS1/}" "$game/")
set_floppy_copies
# cp and then the flush of what it wrote to the disk, as a durable copy needs.
sync_run=(+ sync -f "$run")

# set_commands OP: kzp_run and cp_run for OP.
set_commands() {
    case $1 in
    install) kzp_run=("${kzp_hard[@]}") cp_run=("${cp_install[@]}") ;;
    switch) kzp_run=("${kzp_hard[@]}") cp_run=("${cp_switch[@]}") ;;
    floppy) kzp_run=("${kzp_floppy[@]}") cp_run=("${cp_floppy[@]}") ;;
    esac
}

# timed START WANT OUT COMMAND...: one measured run from a fresh copy of START, checked against
# WANT; appends "nanoseconds peak-KB" to OUT. The copy is flushed to disk before the timing,
# so that a sync in the run flushes only what the run wrote.
timed() {
    local start=$1 want=$2 out=$3 ns kb status
    shift 3
    rm -rf "$run"
    cp -a "$start" "$run"
    sync -f "$work"
    read -r ns kb status < <("$measure" "$@")
    [ "$status" = 0 ] || die "$1 ended with status $status (from $start)"
    diff -r "$want" "$run" >/dev/null || die "$1 left wrong files (from $start): diff -r $want $run"
    echo "$ns $kb" >>"$out"
}

# pair ROUND SIZE OP: one run each of kzp, of cp and of cp with sync, the order changing from
# round to round; round 0 only warms the caches up and is not kept.
pair() {
    local round=$1 d=$work/$2 op=$3 t k c s
    set_commands "$op"
    k=$d/$op.kzp.times c=$d/$op.cp.times s=$d/$op.sync.times
    if [ "$round" = 0 ]; then k=/dev/null c=/dev/null s=/dev/null; fi
    for t in $(((round + 0) % 3)) $(((round + 1) % 3)) $(((round + 2) % 3)); do
        case $t in
        0) timed "$d/$op.start" "$d/$op.want" "$k" "${kzp_run[@]}" ;;
        1) timed "$d/$op.cp" "$d/$op.want" "$c" "${cp_run[@]}" ;;
        2) timed "$d/$op.cp" "$d/$op.want" "$s" "${cp_run[@]}" "${sync_run[@]}" ;;
        esac
    done
}

median() { # FILE COLUMN
    sort -n -k"$2,$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}

# calls NAME COMMAND...: every system call of COMMAND as strace -c -f counts them.
calls() {
    local out=$work/strace.$1
    shift
    strace -c -f -o "$out" "$@" >/dev/null || die "$1 under strace failed"
    awk '$NF == "total" { print $4 }' "$out"
}

# existing OP: the DOS paths of the files there are before OP, one a line, upper case; for the
# floppies, a name on any of the disks.
existing() {
    local d=$work/$full/$1.start
    if [ "$1" = floppy ]; then
        for disk in install game2 game3 game4; do
            (cd "$d/$disk" && find . -type f | sed 's|^\./|A:\\|; s|/|\\|g')
        done
    else
        (cd "$d" && find . -type f | sed 's|^\./|C:\\|; s|/|\\|g')
    fi
}

# floor OP TRACE: the least number of system calls for the work the --trace lines of one run
# show. Per file read: its open, one read per 64 KB (every file of these sets is smaller) and
# its close. Per file written: its create, a write, its close, its rename into place, one call
# to learn a size, and where it replaces a file the journal's link and unlink of the old one.
# Per file tested (opened and closed with nothing moved): 2. Per directory made: 1; per file
# deleted: 2 (its unlink and the journal's link); per rename: 1; per directory searched: 3.
# Per disk touched: 6 (its lock, the free-space query, the journal's set-up and removal). One
# sync for the file system.
floor() {
    local disks=1
    if [ "$1" = floppy ]; then disks=4; fi
    awk -v disks="$disks" '
        FILENAME == ARGV[1] { before[$0] = 1; next }
        { op = $2; path = $3 }
        op == "open" { moved[path] = 0 }
        op == "create" { created[path] = 1; moved[path] = 0 }
        op == "read" || op == "write" { moved[path]++ }
        op == "close" {
            if (created[path]) { written++; if (path in before) replaced++ }
            else if (moved[path] > 0) read_files++
            else tested++
            delete created[path]
        }
        op == "mkdir" { dirs++ }
        op == "delete" { deleted++ }
        op == "rename" { renamed++ }
        op == "find" { found++ }
        END {
            floor = 3 * read_files + 5 * written + 2 * replaced + 2 * tested + dirs + 2 * deleted
            floor += renamed + 3 * found + 6 * disks + 1
            print floor, read_files + 0, written + 0, tested + 0
        }' <(existing "$1") "$2"
}

# syscalls OP: "calls floor read written tested" of one kzp run of OP on the full set; the
# calls leave out the process's start, as a run of kzp --version (less its one write) counts it.
syscalls() {
    local d=$work/$full op=$1 all start
    set_commands "$op"
    rm -rf "$run"
    cp -a "$d/$op.start" "$run"
    "${kzp_run[@]}" --trace "$work/trace.$op" >/dev/null || die "kzp with --trace failed ($op)"
    rm -rf "$run"
    cp -a "$d/$op.start" "$run"
    all=$(calls "$op" "${kzp_run[@]}")
    diff -r "$d/$op.want" "$run" >/dev/null || die "kzp under strace left wrong files ($op)"
    start=$(($(calls version "$kzp" --version) - 1))
    echo "$((all - start)) $(floor "$op" "$work/trace.$op")"
}

echo "bench: making the folders" >&2
for total in "${sizes[@]}"; do make_folders "$work/$total"; done
# The sizes and operations take turns within each round, so that they share the machine's noise.
echo "bench: $runs rounds of a kzp, a cp and a cp + sync run for each operation and set size" >&2
for ((round = 0; round <= runs; round++)); do
    for total in "${sizes[@]}"; do
        for op in "${ops[@]}"; do pair "$round" "$total" "$op"; done
    done
done

# --- The tables --------------------------------------------------------------------------------
# Each table is tab-separated, heading first; printed aligned, and as Markdown with --readme.

ms() { awk -v n="$1" 'BEGIN { printf "%.2f", n / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
tab() { local IFS=$'\t'; echo "$*"; }
# within RATIO TARGET: "yes" when the ratio is at most the target.
within() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t ? "yes" : "no") }'; }

name_of() { # OP: its name in the tables
    case $1 in install) echo "hard install" ;; switch) echo "hard switch" ;; *) echo "floppy install" ;; esac
}

d=$work/$full
table1=$(
    tab operation "kzp ms" "cp ms" "cp+sync ms" "kzp peak KB" "cp peak KB"
    for op in "${ops[@]}"; do
        tab "$(name_of "$op")" "$(ms "$(median "$d/$op.kzp.times" 1)")" \
            "$(ms "$(median "$d/$op.cp.times" 1)")" "$(ms "$(median "$d/$op.sync.times" 1)")" \
            "$(median "$d/$op.kzp.times" 2)" "$(median "$d/$op.cp.times" 2)"
    done
)

# The ratios beside their targets. Time: against cp alone (at most 0.8) until the installer
# syncs what it writes, against cp + sync -f (at most 0.9) from then on; both are shown.
table2="(strace is missing: Debian package strace)"
if [ "$have_strace" = 1 ]; then
    table2=$(
        tab operation "time/cp" "(<=0.8)" "time/cp+sync" "(<=0.9)" "calls" "floor" \
            "calls/floor" "(<=1.2)" "peak/cp" "(<=0.8)" "files read" "written" "tested"
        for op in "${ops[@]}"; do
            kt=$(median "$d/$op.kzp.times" 1) ct=$(median "$d/$op.cp.times" 1)
            st=$(median "$d/$op.sync.times" 1)
            km=$(median "$d/$op.kzp.times" 2) cm=$(median "$d/$op.cp.times" 2)
            read -r count least read_files written tested <<<"$(syscalls "$op")"
            tc=$(ratio "$kt" "$ct") ts=$(ratio "$kt" "$st")
            cf=$(ratio "$count" "$least") pm=$(ratio "$km" "$cm")
            tab "$(name_of "$op")" "$tc" "$(within "$tc" 0.8)" "$ts" "$(within "$ts" 0.9)" \
                "$count" "$least" "$cf" "$(within "$cf" 1.2)" "$pm" "$(within "$pm" 0.8)" \
                "$read_files" "$written" "$tested"
        done
    )
fi

table3=$(
    tab "set bytes" "install ms" "x smallest" "switch ms" "x smallest" "floppy ms" "x smallest" \
        "cp install ms" "cp switch ms" "cp floppy ms"
    first=$work/${sizes[0]}
    i0=$(median "$first/install.kzp.times" 1) s0=$(median "$first/switch.kzp.times" 1)
    f0=$(median "$first/floppy.kzp.times" 1)
    for total in "${sizes[@]}"; do
        d=$work/$total
        i=$(median "$d/install.kzp.times" 1) s=$(median "$d/switch.kzp.times" 1)
        f=$(median "$d/floppy.kzp.times" 1)
        tab "$total" "$(ms "$i")" "$(ratio "$i" "$i0")" "$(ms "$s")" "$(ratio "$s" "$s0")" \
            "$(ms "$f")" "$(ratio "$f" "$f0")" \
            "$(ms "$(median "$d/install.cp.times" 1)")" \
            "$(ms "$(median "$d/switch.cp.times" 1)")" \
            "$(ms "$(median "$d/floppy.cp.times" 1)")"
    done
)

cpu=$(awk -F': *' '/^model name/ { print $2; exit }' /proc/cpuinfo)
machine="$(uname -srm), ${cpu:-unknown CPU}, $(nproc) CPUs, files on $(stat -f -c %T "$work")"
titles=("Set of 17 files, $full bytes together (a full transfer buffer); cp gets SS1 and SS2 made"
    "Ratios on that set beside their targets; system calls of one run (strace -f) less the process's start, against the floor of the work the run's --trace shows"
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
heading="kzp against cp ($cp_version), medians of $runs runs each, in turn"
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
