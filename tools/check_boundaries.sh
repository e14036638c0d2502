#!/bin/bash
# Holds the code to the README's map of who may include whom. Each line of the map reads
#
#     FOLDER/  uses ITEM... [, and in FILE ITEM...]...
#     platform/  uses the host; curses in FILE...
#
# where an ITEM is a folder (every header under it) or one header, and FILE is a file of
# FOLDER/ that alone may use the items after it. A folder always uses itself. Above
# platform/ no host header (a <name.h>) is included at all; curses is included only by the
# files the platform/ line names. A folder that "uses every folder" is not checked.
#
# Usage: check_boundaries.sh ROOT. Lists each include that crosses a boundary the map does
# not open and exits 1, or exits 0 when there is none.
set -u
root=${1:?usage: check_boundaries.sh ROOT}
readme="$root/README.md"
[ -r "$readme" ] || { echo "check_boundaries: no README.md in $root" >&2; exit 2; }

map=$(grep -E '^    [a-z_]+/ +uses ' "$readme")
[ -n "$map" ] || { echo "check_boundaries: the README has no map of who uses whom" >&2; exit 2; }

problems=0
problem() {
    echo "$1"
    problems=$((problems + 1))
}

# Whether include $2 is one of the items in the list $1 (folders end in '/').
in_list() {
    local item
    for item in $1; do
        case "$item" in
        */) [[ "$2" == "$item"* ]] && return 0 ;;
        *) [ "$2" = "$item" ] && return 0 ;;
        esac
    done
    return 1
}

is_curses() {
    case "$1" in
    curses.h | ncurses.h | ncursesw/* | term.h | panel.h | menu.h | form.h) return 0 ;;
    esac
    return 1
}

curses_files=""
folders=""
while IFS= read -r line; do
    folder=$(sed -E 's/^    ([a-z_]+\/) .*/\1/' <<<"$line")
    rest=$(sed -E 's/^    [a-z_]+\/ +uses +//' <<<"$line")
    folders="$folders $folder"
    [[ "$rest" == "every folder"* ]] && continue
    if [[ "$rest" == "the host"* ]]; then
        curses_files=$(sed -nE 's/.*curses in (.*)/\1/p' <<<"$rest")
        allowed=""
        exceptions=""
    else
        allowed=${rest%%, and in *}
        exceptions=""
        [[ "$rest" == *", and in "* ]] && exceptions=${rest#*, and in }
    fi
    while IFS= read -r -d '' file; do
        rel=${file#"$root"/}
        own=${rel#"$folder"}
        # The items this one file may use besides the folder's own list.
        extra=""
        if [ -n "$exceptions" ]; then
            while IFS= read -r part; do
                name=${part%% *}
                [ "$name" = "$own" ] && extra="$extra ${part#* }"
            done < <(sed 's/, and in /\n/g' <<<"$exceptions")
        fi
        n=0
        while IFS= read -r text; do
            n=$((n + 1))
            if [[ "$text" =~ ^#include\ \"([^\"]+)\" ]]; then
                inc=${BASH_REMATCH[1]}
                [[ "$inc" == "$folder"* ]] && continue
                [ "$folder" = "platform/" ] &&
                    problem "$rel:$n: includes $inc: platform/ uses only the host" && continue
                in_list "$allowed $extra" "$inc" && continue
                problem "$rel:$n: includes $inc, which the map does not open to $folder"
            elif [[ "$text" =~ ^#include\ \<([^\>]+)\> ]]; then
                inc=${BASH_REMATCH[1]}
                if [ "$folder" != "platform/" ] && [[ "$inc" == *.h ]]; then
                    problem "$rel:$n: includes the host header <$inc>: only platform/ uses the host"
                elif is_curses "$inc" && ! in_list "$curses_files" "$own"; then
                    problem "$rel:$n: includes <$inc>: curses belongs to the terminal back end"
                fi
            fi
        done <"$file"
    done < <(find "$root/$folder" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 2>/dev/null)
done <<<"$map"

# A folder of code the map does not name would escape every rule.
for dir in "$root"/*/; do
    name=$(basename "$dir")/
    case "$name" in build*/ | demo-pc/) continue ;; esac
    first=$(find "$dir" -type f \( -name '*.cpp' -o -name '*.h' \) -print -quit)
    [ -n "$first" ] || continue
    [[ " $folders " == *" $name "* ]] ||
        problem "${first#"$root"/}: in $name, a folder of code that the map does not name"
done

if [ "$problems" -gt 0 ]; then
    echo "$problems include(s) cross a boundary of the README's map"
    exit 1
fi
exit 0
