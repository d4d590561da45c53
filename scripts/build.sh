#!/usr/bin/env bash
# Builds the native core with its tests (sanitizers on) and the Windows executable.
#   scripts/build.sh native | win | all
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
what=${1:-all}
jobs=$(nproc)

build_native() {
    cmake -S "$root" -B "$root/build/native" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DZEPLAR_SANITIZE=ON >/dev/null
    cmake --build "$root/build/native" -j "$jobs"
}

build_win() {
    cmake -S "$root" -B "$root/build/win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >/dev/null
    cmake --build "$root/build/win" -j "$jobs"
}

case "$what" in
native) build_native ;;
win) build_win ;;
all) build_native && build_win ;;
*) echo "usage: $0 native|win|all" >&2; exit 2 ;;
esac
