#!/usr/bin/env bash
# Builds the release: Zeplar.exe, stripped, and Zeplar.exe.sha256 in sha256sum's format.
#   scripts/release.sh [OUTPUT_FOLDER]      (default: dist/ in the repository)
# The committed tree of HEAD is exported into a fresh folder and built there in Release, so
# nothing uncommitted and nothing left in build/ gets in. The build is reproducible: the
# same commit, built with the same Debian packages, gives the same bytes in any folder at
# any time (no paths inside; the PE time stamp is the commit's time).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/dist}
mkdir -p "$out"
out=$(cd "$out" && pwd)

commit=$(git -C "$root" rev-parse --verify --quiet 'HEAD^{commit}' 2>/dev/null) || {
    echo "release: $root is not a git checkout with a commit; a release is built from one" >&2
    exit 1
}
if [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
    echo "release: uncommitted changes are left out; building commit $commit" >&2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zeplar-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/src"
git -C "$root" archive --format=tar "$commit" | tar -x -C "$work/src"

# Every tool that writes a date takes the commit's; the locale and zone are fixed too.
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C
cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$work/src/cmake/mingw-w64.cmake" \
    -DZEPLAR_STRIP=ON -DZEPLAR_SOURCE_COMMIT="$commit" >/dev/null
cmake --build "$work/build" --target Zeplar -j "$(nproc)" >"$work/build.log" 2>&1 || {
    tail -n 60 "$work/build.log"
    echo "release: the build failed" >&2
    exit 1
}

# Replaced whole, never left half written; the checksum is written last.
rm -f "$out/Zeplar.exe.sha256"
cp "$work/build/Zeplar.exe" "$out/Zeplar.exe.partial"
mv "$out/Zeplar.exe.partial" "$out/Zeplar.exe"
(cd "$out" && sha256sum Zeplar.exe >Zeplar.exe.sha256.partial && mv Zeplar.exe.sha256.partial Zeplar.exe.sha256)

echo "release: $out/Zeplar.exe ($(stat -c %s "$out/Zeplar.exe") bytes) from commit $commit"
cat "$out/Zeplar.exe.sha256"
