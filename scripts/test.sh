#!/usr/bin/env bash
# Sets up a Debian machine and runs every test layer: native unit tests, platform tests
# under Wine, end-to-end tests of Zeplar.exe under Wine. Prints one closing count.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ "${ZEPLAR_SKIP_SETUP:-0}" != 1 ]; then
    bash scripts/setup.sh || exit 1
fi

bash scripts/build.sh all || exit 1

passed=0
failed=0
count() { # layer name, exit code
    if [ "$2" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED layer: $1"; fi
}

echo "== native unit tests"
ctest --test-dir build/native --output-on-failure -j "$(nproc)"
count native $?

for layer in scripts/layers/*.sh; do
    [ -e "$layer" ] || continue
    name=$(basename "$layer" .sh)
    echo "== $name"
    bash "$layer"
    count "$name" $?
done

echo "layers: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
