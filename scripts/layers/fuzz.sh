#!/usr/bin/env bash
# A short fuzz run of each reader of outside input (clang, libFuzzer, ASan and UBSan) in a
# build directory of its own: the settings file, the release service's answer, the version
# tags and PNG files with a drawing. ZEPLAR_FUZZ_SECONDS sets the length of each run; new
# inputs go to a scratch folder, the seed corpora stay as committed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/fuzz"
seconds=${ZEPLAR_FUZZ_SECONDS:-20}
targets=(settings release version drawing)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DZEPLAR_FUZZ=ON -DZEPLAR_SANITIZE=OFF -DZEPLAR_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]/%/_fuzz}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in "${targets[@]}"; do
    mkdir -p "$scratch/$target"
    "$build/${target}_fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -dict="$root/fuzz/$target.dict" \
        -artifact_prefix="$scratch/$target/" "$scratch/$target" "$root/fuzz/corpus/$target" \
        >"$scratch/$target.log" 2>&1 || {
        tail -n 60 "$scratch/$target.log"
        for crash in "$scratch/$target"/crash-* "$scratch/$target"/timeout-* \
            "$scratch/$target"/leak-*; do
            [ -e "$crash" ] && { echo "input $crash:"; od -c "$crash" | head -n 20; }
        done
        echo "$target fuzz: failed"
        exit 1
    }
    grep -E "^stat::number_of_executed_units|^Done" "$scratch/$target.log" || true
    echo "$target fuzz: no crash in ${seconds}s"
done
