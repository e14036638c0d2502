#!/usr/bin/env bash
# make uninstall: takes back what make install put in place, as its list says (see
# install.sh): the files, then the folders it made, each only where it is empty, all of them
# under the prefix and DESTDIR the install used, whatever this make was given.
#
# usage: uninstall.sh MANIFEST
set -euo pipefail
manifest=$1
if [ ! -f "$manifest" ]; then
    echo "nothing to uninstall: $manifest does not exist"
    exit 1
fi

prefix="" destdir="" named=0 files=() folders=()
while IFS= read -r line || [ -n "$line" ]; do
    case $line in
    '' | '#'*) ;;
    'prefix '*) prefix=${line#prefix } named=1 ;;
    'destdir '*) destdir=${line#destdir } ;;
    'file '*) files+=("${line#file }") ;;
    'folder '*) folders+=("${line#folder }") ;;
    *)
        echo "make uninstall: $manifest does not read as make install's list (at: $line);" \
            "an older make install wrote only its files: remove those by hand" >&2
        exit 1
        ;;
    esac
done <"$manifest"
if [ "$named" = 0 ] || [[ $prefix != /* ]]; then
    echo "make uninstall: $manifest names no prefix" >&2
    exit 1
fi

# True when path lies under the prefix (or is the prefix itself, with "same"), as its words
# read: a path that steps out with ".." lies nowhere.
under_prefix() {
    local path=$1 same=${2:-}
    case $path/ in */../* | */./* | *//*) return 1 ;; esac
    if [ -n "$same" ] && [ "$path" = "$prefix" ]; then return 0; fi
    if [ "$prefix" = / ]; then [[ $path == /?* ]]; else [[ $path == "$prefix"/?* ]]; fi
}

echo "uninstalling what make install put under ${destdir}${prefix}"
failed=0
for f in "${files[@]}"; do
    if ! under_prefix "$f"; then
        echo "make uninstall: $f is not under $prefix: left alone" >&2
        failed=1
    elif [ -d "$destdir$f" ] && [ ! -L "$destdir$f" ]; then
        echo "make uninstall: $destdir$f is a folder now: left alone" >&2
        failed=1
    elif [ -e "$destdir$f" ] || [ -L "$destdir$f" ]; then
        rm -fv -- "$destdir$f" || failed=1
    fi
done
# The deepest first; a folder that holds anything else stays.
while IFS= read -r d; do
    [ -n "$d" ] || continue
    if ! under_prefix "$d" same; then
        echo "make uninstall: $d is not under $prefix: left alone" >&2
    elif [ -d "$destdir$d" ] && ! rmdir -v -- "$destdir$d" 2>/dev/null; then
        echo "kept $destdir$d: it holds what make install did not put there"
    fi
done < <(printf '%s\n' "${folders[@]}" | LC_ALL=C sort -u -r)

if [ "$failed" != 0 ]; then
    echo "make uninstall: $manifest is kept, for what is left" >&2
    exit 1
fi
rm -f -- "$manifest"
