#!/usr/bin/env bash
# Platform tests: the Windows code tested directly, under Wine.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export ZEPLAR_WIN_BUILD="${ZEPLAR_WIN_BUILD:-$root/build/win}"
/usr/bin/python3 "$root/tests/platform/run.py" "$@"
