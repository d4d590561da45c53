#!/usr/bin/env bash
# End-to-end tests of Zeplar.exe under Wine, each on a private display and prefix.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export ZEPLAR_WIN_BUILD="${ZEPLAR_WIN_BUILD:-$root/build/win}"
cd "$root/tests/e2e"
/usr/bin/python3 -m pytest -q -rs "$@"
