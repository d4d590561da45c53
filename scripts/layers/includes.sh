#!/usr/bin/env bash
# The folders of src/ as layers: every include points downwards and no headers include each
# other. The check is first shown to fail on a copy of the tree with an include planted
# upwards and one with a loop of headers, so that it cannot pass by finding nothing.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
check="$root/scripts/check_layers.py"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

expect_failure() { # name of the planted fault, tree
    if /usr/bin/python3 "$check" "$2" >"$scratch/planted.log" 2>&1; then
        echo "includes: the check passed a tree with $1"
        exit 1
    fi
    grep -E "includes \"|include each other" "$scratch/planted.log" | head -n 3
}

cp -r "$root/src" "$scratch/upwards"
printf '#include "app/tray.h"\n' >>"$scratch/upwards/base/geometry.h"
expect_failure "an upward include" "$scratch/upwards"

cp -r "$root/src" "$scratch/loop"
printf '#include "overlay/state.h"\n' >>"$scratch/loop/overlay/view.h"
expect_failure "a loop of headers" "$scratch/loop"

/usr/bin/python3 "$check" "$root/src"
