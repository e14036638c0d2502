#!/usr/bin/env bash
# Makes the demo PC's floppies as disk images: each disk folder of a demo PC (made first with
# make_demo_pc.sh) packed into a 1.44M FAT12 image with mformat and mcopy, beside it.
set -euo pipefail
pc=${1:-demo-pc}
"$(dirname "$0")"/make_demo_pc.sh "$pc" >/dev/null
for disk in install game2 game3 game4; do
    img="$pc/$disk.img"
    rm -f "$img" "$pc/.$disk.img.kzp-lock"
    mformat -C -f 1440 -v "${disk^^}" -i "$img" ::
    if [ -n "$(ls -A "$pc/$disk")" ]; then
        mcopy -s -m -i "$img" "$pc/$disk"/* ::/
    fi
done
echo "demo PC made in $pc, its floppies as images: install.img game2.img game3.img game4.img"
