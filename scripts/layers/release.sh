#!/usr/bin/env bash
# The release as shipped: scripts/release.sh makes dist/Zeplar.exe and its checksum; its
# own tests (checksum, stripped, reproducible), then the resource, start-up and drawing tests
# of the end-to-end layer on that file. Every check must run: a skipped one fails the layer.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT

bash "$root/scripts/release.sh" || exit 1

failed=0
(cd "$root/tests/release" && /usr/bin/python3 -m pytest -q -rs) 2>&1 | tee "$log"
[ "${PIPESTATUS[0]}" -eq 0 ] || failed=1
ZEPLAR_EXE="$root/dist/Zeplar.exe" ZEPLAR_RELEASE_DIR="$root/dist" \
    ZEPLAR_ARTEFACTS="$root/build/e2e/artefacts/release" \
    bash "$root/scripts/layers/e2e.sh" test_resources.py test_startup.py test_overlay_in_use.py 2>&1 | tee -a "$log"
[ "${PIPESTATUS[0]}" -eq 0 ] || failed=1

if grep -qE "[0-9]+ skipped" "$log"; then
    echo "release: some checks were skipped"
    failed=1
fi
[ "$failed" -eq 0 ] && echo "release: all checks passed"
exit "$failed"
