#!/usr/bin/env bash
# Benchmarks, run briefly to prove they work; figures come from an optimised build:
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEPLAR_SANITIZE=OFF
#   cmake --build build/release --target zeplar_bench && build/release/zeplar_bench
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench="$root/build/native/zeplar_bench"
if [ ! -x "$bench" ]; then
    echo "bench: $bench is not built"
    exit 1
fi
"$bench" --benchmark_min_time=0.01
