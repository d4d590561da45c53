#!/usr/bin/env bash
# Installs from Debian's packages everything the build and the three test layers need.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev libssl-dev openssl
    googletest libgtest-dev libbenchmark-dev
    g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev binutils-mingw-w64-x86-64
    wine wine64 xvfb xdotool x11-utils imagemagick xcompmgr
    xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
    python3 python3-pytest python3-pytest-xdist python3-pytest-rerunfailures python3-fonttools python3-pil python3-pefile python3-xlib git
    fonts-dejavu-core tesseract-ocr tesseract-ocr-eng tesseract-ocr-hun
    zlib1g-dev libpng-dev libturbojpeg0-dev libjpeg62-turbo-dev pngcheck qpdf poppler-utils
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all packages present"
    exit 0
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
