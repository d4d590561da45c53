#!/usr/bin/env bash
# End-to-end tests of Zeplar.exe under Wine, each on a private display and prefix, so they
# run side by side: a third of the cores, at most six, each drive one program.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export ZEPLAR_WIN_BUILD="${ZEPLAR_WIN_BUILD:-$root/build/win}"
jobs=${ZEPLAR_E2E_JOBS:-$(( $(nproc) / 3 ))}
[ "$jobs" -gt 6 ] && jobs=6
cd "$root/tests/e2e"
parallel=()
if [ "$jobs" -gt 1 ] && /usr/bin/python3 -c "import xdist" 2>/dev/null; then
    parallel=(-n "$jobs")
fi
# A test that fails is run once more, and named in the summary (R) when the second run
# passed: a desktop driven through Wine and OCR on a loaded machine misses a beat now and
# then, and a rerun tells such a slip from a fault, which fails twice.
rerun=()
if /usr/bin/python3 -c "import pytest_rerunfailures" 2>/dev/null; then
    rerun=(--reruns 1 -rR)
fi
/usr/bin/python3 -m pytest -q -rs "${parallel[@]}" "${rerun[@]}" "$@"
