#!/usr/bin/env bash
# make install: puts the files of a build under PREFIX (inside DESTDIR when given) and writes
# the list that make uninstall takes back: the prefix and DESTDIR it used, every file it put
# there and every folder it had to make, the prefix included. Folders above the prefix are
# never listed, even where the install had to make them.
#
# usage: install.sh BUILD MANIFEST PREFIX [DESTDIR]
set -euo pipefail
build=$1 manifest=$2 prefix=$3 destdir=${4:-}

for value in "$prefix" "$destdir"; do
    if [[ $value == *$'\n'* ]]; then
        echo "make install: a PREFIX or DESTDIR with a line break cannot be listed" >&2
        exit 1
    fi
done
# As cmake takes them: a relative path from the current folder. The list holds them plain
# (no "..", no doubled or trailing "/"), so that uninstall can tell what lies under the prefix.
prefix=$(realpath -m -s -- "$prefix")
if [ -n "$destdir" ]; then destdir=$(realpath -m -s -- "$destdir"); fi
if [ "$destdir" = / ]; then destdir=""; fi

# The folders the install will make are those of its tree that are not there yet, so the tree
# is first put into an empty folder of its own and looked at there.
stage=$(mktemp -d "${TMPDIR:-/tmp}/kzp-install.XXXXXX")
trap 'rm -rf -- "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null

listed=$(mktemp "$stage.list.XXXXXX")
trap 'rm -rf -- "$stage" "$listed"' EXIT
while IFS= read -r -d '' path; do
    path=${path#"$stage"}
    if [ -d "$stage$path" ] && [ ! -L "$stage$path" ]; then
        if [ ! -d "$destdir$path" ]; then echo "folder $path"; fi
    else
        echo "file $path"
    fi
done < <(find "$stage$prefix" -print0) >"$listed"

# A second install into the same place keeps what the first one listed: the folders it made
# are still its own to take back.
if [ -f "$manifest" ]; then
    if grep -qxF "prefix $prefix" "$manifest" && grep -qxF "destdir $destdir" "$manifest"; then
        grep -E '^(file|folder) ' "$manifest" >>"$listed" || true
    else
        echo "make install: $manifest listed an install elsewhere; it now lists this one" >&2
    fi
fi

DESTDIR=$destdir cmake --install "$build" --prefix "$prefix"

{
    echo "# What make install put in place, for make uninstall: the files, then the folders it"
    echo "# made, removed where they are empty (paths without DESTDIR)."
    echo "prefix $prefix"
    echo "destdir $destdir"
    grep '^file ' "$listed" | LC_ALL=C sort -u
    # The deepest folders first, so that each is empty of the install's folders when reached.
    grep '^folder ' "$listed" | LC_ALL=C sort -u -r
} >"$manifest.new"
mv -f -- "$manifest.new" "$manifest"
echo "the files and folders installed are listed in $manifest"
