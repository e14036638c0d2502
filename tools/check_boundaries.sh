#!/bin/bash
# Holds the code to the map of who may include whom in tools/boundaries.map (its head says how
# to read it). Usage: check_boundaries.sh ROOT [MAP]. Lists each include that crosses a
# boundary the map does not open and exits 1, or exits 0 when there is none; exits 2 when the
# map cannot be read.
set -u
set -f # the items are words, never file patterns
root=${1:?usage: check_boundaries.sh ROOT [MAP]}
map=${2:-$root/tools/boundaries.map}
[ -r "$map" ] || { echo "check_boundaries: no map $map" >&2; exit 2; }

declare -A rules     # room or file -> its items
rooms=()             # the rooms, for the longest match
while IFS= read -r line; do
    line=${line%%#*}
    read -r name items <<<"$line"
    [ -n "${name:-}" ] || continue
    rules[$name]=${items:-}
    [[ "$name" == */ ]] && rooms+=("$name")
done <"$map"
[ "${#rooms[@]}" -gt 0 ] || { echo "check_boundaries: the map names no room" >&2; exit 2; }

problems=0
problem() {
    echo "$1"
    problems=$((problems + 1))
}

# The room a path belongs to: the longest room it begins with, or nothing.
room_of() {
    local best="" r
    for r in "${rooms[@]}"; do
        [[ "$1" == "$r"* ]] && [ "${#r}" -gt "${#best}" ] && best=$r
    done
    printf '%s' "$best"
}

# Whether the items $1 let a file include the header $2 of the tree.
allows() {
    local item
    for item in $1; do
        case "$item" in
        '*') return 0 ;;
        */) [[ "$2" == "$item"* ]] && [ "$(room_of "$2")" = "$item" ] && return 0
            # A room below the item with no rule of its own belongs to the item.
            [[ "$2" == "$item"* ]] && [[ "$(room_of "$2")" == "$item"* ]] &&
                [ -z "${rules[$(room_of "$2")]+x}" ] && return 0 ;;
        *) [ "$2" = "$item" ] && return 0 ;;
        esac
    done
    return 1
}

has_item() {
    local item
    for item in $1; do [ "$item" = "$2" ] || [ "$item" = '*' ] && return 0; done
    return 1
}

is_curses() {
    case "$1" in
    curses.h | ncurses.h | ncursesw/* | term.h | panel.h | menu.h | form.h) return 0 ;;
    esac
    return 1
}

while IFS= read -r -d '' file; do
    rel=${file#"$root"/}
    room=$(room_of "$rel")
    if [ -z "$room" ]; then
        problem "$rel: in a folder of code that the map does not name"
        continue
    fi
    items="${rules[$room]} ${rules[$rel]:-}"
    n=0
    while IFS= read -r text; do
        n=$((n + 1))
        if [[ "$text" =~ ^#include\ \"([^\"]+)\" ]]; then
            inc=${BASH_REMATCH[1]}
            [ "$(room_of "$inc")" = "$room" ] && continue
            allows "$items" "$inc" && continue
            problem "$rel:$n: includes $inc, which the map does not open to $room"
        elif [[ "$text" =~ ^#include\ \<([^\>]+)\> ]]; then
            inc=${BASH_REMATCH[1]}
            if is_curses "$inc"; then
                has_item "$items" curses ||
                    problem "$rel:$n: includes <$inc>: curses belongs to the terminal back end"
            elif [[ "$inc" == *.h ]] && ! has_item "$items" host; then
                problem "$rel:$n: includes the host header <$inc>, which the map does not open to $room"
            fi
        fi
    done <"$file"
done < <(find "$root" -type f \( -name '*.cpp' -o -name '*.h' \) -not -path "$root/build*" \
    -not -path "$root/demo-pc/*" -not -path "$root/.git/*" -print0 2>/dev/null)

if [ "$problems" -gt 0 ]; then
    echo "$problems include(s) cross a boundary of the map"
    exit 1
fi
exit 0
