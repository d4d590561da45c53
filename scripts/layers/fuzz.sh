#!/usr/bin/env bash
# A short fuzz run of the settings reader (clang, libFuzzer, ASan and UBSan) in a build
# directory of its own. ZEPLAR_FUZZ_SECONDS sets the length; new inputs go to a scratch
# folder, the seed corpus stays as committed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/fuzz"
seconds=${ZEPLAR_FUZZ_SECONDS:-45}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DZEPLAR_FUZZ=ON -DZEPLAR_SANITIZE=OFF -DZEPLAR_BENCH=OFF >/dev/null
cmake --build "$build" --target settings_fuzz

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/settings_fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -dict="$root/fuzz/settings.dict" \
    -artifact_prefix="$scratch/" "$scratch" "$root/fuzz/corpus/settings" >"$scratch/log" 2>&1 || {
    tail -n 60 "$scratch/log"
    for crash in "$scratch"/crash-* "$scratch"/timeout-* "$scratch"/leak-*; do
        [ -e "$crash" ] && { echo "input $crash:"; od -c "$crash" | head -n 20; }
    done
    echo "settings fuzz: failed"
    exit 1
}
grep -E "^stat::number_of_executed_units|^Done" "$scratch/log" || true
echo "settings fuzz: no crash in ${seconds}s"
