#!/usr/bin/env bash
# Makes the PNG benchmark's pictures in bench/corpus from what Debian installs: headless
# Chromium renders of installed HTML documentation and of a source file highlighted in a
# dark theme, a gnuplot chart of the installed packages, photographs from mate-backgrounds,
# and desktops built from them; and wallpapers from the desktops' background packages. The
# pictures are committed; run this only to remake them.
#   make_corpus.sh             everything; needs chromium, imagemagick, gnuplot-nox,
#                              mate-backgrounds, gnome-backgrounds, python3 with pygments,
#                              nodejs and valgrind documentation
#   make_corpus.sh wallpapers  the wallpapers alone; needs imagemagick, and makes those whose
#                              package is installed, naming the ones it skips
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/bench/corpus"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# Wallpapers as a 4K screen shows them: scaled to fill it, kept as JPEG. The benchmark
# halves them for 1080p and lays the layers of windows over them. Smooth ones (water, sky,
# out-of-focus flowers, a rendered abstract) and one of fine detail (grass).
wallpapers() {
    local name package file
    while read -r name package file; do
        if [ ! -f "$file" ]; then
            echo "make_corpus: skipped wallpaper $name: $file is missing (in $package)"
            continue
        fi
        convert "$file" -resize 3840x2160^ -gravity center -extent 3840x2160 -quality 92 \
            "$out/wall_${name}_2160.jpg"
    done <<LIST
aqua mate-backgrounds /usr/share/backgrounds/mate/nature/Aqua.jpg
garden mate-backgrounds /usr/share/backgrounds/mate/nature/Garden.jpg
storm mate-backgrounds /usr/share/backgrounds/mate/nature/Storm.jpg
dune mate-backgrounds /usr/share/backgrounds/mate/nature/Dune.jpg
adwaita gnome-backgrounds /usr/share/backgrounds/gnome/adwaita-d.webp
LIST
}
if [ "${1:-}" = wallpapers ]; then
    wallpapers
    ls -l "$out"
    exit 0
fi

chromium_flags=(--headless --disable-gpu --disable-quic --no-first-run
    --disable-background-networking --disable-component-update --disable-sync
    --hide-scrollbars --virtual-time-budget=4000 --run-all-compositor-stages-before-draw
    --user-data-dir="$work/profile")
if [ "$(id -u)" -eq 0 ]; then
    chromium_flags+=(--no-sandbox) # Chromium refuses to start as root otherwise
fi

# render URL WIDTH HEIGHT SCALE FILE: a window of WIDTH x HEIGHT CSS pixels at SCALE.
render() {
    chromium "${chromium_flags[@]}" --window-size="$2,$3" --force-device-scale-factor="$4" \
        --screenshot="$5" "$1" >/dev/null 2>&1
    # Keep the colours only, as a capture has them.
    convert "$5" -alpha off -define png:color-type=2 "$5"
}

doc=file:///usr/share/doc
render "$doc/nodejs/api/buffer.html" 1920 1080 1 "$out/docs_100_1080.png"
render "$doc/valgrind/html/mc-manual.html" 1280 720 1.5 "$out/docs_150_1080.png"
render "$doc/nodejs/api/stream.html" 3840 2160 1 "$out/docs_100_2160.png"
render "$doc/nodejs/api/fs.html" 2560 1440 1.5 "$out/docs_150_2160.png"

# Source code in a dark editor theme, as an editor window filling the screen shows it.
tail -n +140 /usr/lib/python3.11/argparse.py >"$work/code.py"
pygmentize -f html -O full,style=monokai,linenos=table -l python -o "$work/code.html" "$work/code.py"
sed -i 's|</style>|body{margin:0;background:#272822;font:15px "DejaVu Sans Mono",monospace}</style>|' "$work/code.html"
render "file://$work/code.html" 1920 1080 1 "$out/code_dark_1080.png"
render "file://$work/code.html" 2560 1440 1.5 "$out/code_dark_2160.png"

# A chart with flat colours: installed size per package section.
dpkg-query -W -f='${Section} ${Installed-Size}\n' | awk '{s[$1]+=$2} END {for (k in s) print k, s[k] / 1024}' |
    sort -k2 -n -r | head -16 >"$work/sections.dat"
chart() {
    gnuplot <<GP
set terminal pngcairo size $1,$2 font "DejaVu Sans,$3" linewidth $4
set output "$5"
set title "Installed size per section (MiB)"
set style data histograms
set style fill solid 1.0 border -1
set boxwidth 0.8
set xtics rotate by -40 nomirror
set grid ytics
set key off
plot "$work/sections.dat" using 2:xtic(1) linecolor rgb "#3b7dd8", \
     "" using (\$2 / 2) linecolor rgb "#e8743b"
GP
    convert "$5" -alpha off -define png:color-type=2 "$5"
}
chart 1920 1080 14 1.5 "$out/chart_1080.png"
chart 3840 2160 28 3 "$out/chart_2160.png"

# Photographs filling the screen, as an image viewer or a wallpaper shows them: scaled to
# the screen and kept as JPEG, which is what a viewer decodes onto the screen anyway.
photo=/usr/share/backgrounds/mate/nature/TwoWings.jpg
convert "$photo" -resize 1920x1080^ -gravity center -extent 1920x1080 -quality 92 "$out/photo_1080.jpg"
convert "$photo" -resize 3840x2160^ -gravity center -extent 3840x2160 -quality 92 "$out/photo_2160.jpg"
wallpaper=/usr/share/backgrounds/mate/nature/Wood.jpg
convert "$wallpaper" -resize 1920x1080^ -gravity center -extent 1920x1080 -quality 92 "$out/wallpaper_1080.jpg"
convert "$wallpaper" -resize 3840x2160^ -gravity center -extent 3840x2160 -quality 92 "$out/wallpaper_2160.jpg"

# Windows over a desktop: two rendered pages with title bars and soft shadows, and a task
# bar, on a transparent layer that the benchmark lays over a wallpaper.
# window PAGE W H SCALE FILE: a page under a title bar, W x H device pixels in all.
window() {
    local title=$(( 30 * ${4%.*} ))
    local cw=$(awk "BEGIN{print int($2 / $4)}") ch=$(awk "BEGIN{print int(($3 - $title) / $4)}")
    render "$1" "$cw" "$ch" "$4" "$work/page.png"
    convert -size "${2}x${title}" xc:'#2b2f36' -fill '#e6e6e6' -pointsize $(( 14 * ${4%.*} )) \
        -gravity west -annotate +12+0 "$(basename "$1")" "$work/page.png" -append \
        -bordercolor '#555a61' -border 1 "$5"
}
desktop() { # W H SCALE FILE
    local w=$1 h=$2 s=$3
    local bar=$(awk "BEGIN{print int(44 * $s)}")
    window "$doc/nodejs/api/http.html" $(( w * 55 / 100 )) $(( h * 70 / 100 )) "$s" "$work/w1.png"
    window "file://$work/code.html" $(( w * 45 / 100 )) $(( h * 60 / 100 )) "$s" "$work/w2.png"
    convert -size "${w}x${h}" xc:none \
        \( "$work/w1.png" -background black -shadow 60x$(( 8 * ${s%.*} ))+0+4 \) -geometry +$(( w * 6 / 100 ))+$(( h * 8 / 100 )) -composite \
        "$work/w1.png" -geometry +$(( w * 6 / 100 ))+$(( h * 8 / 100 )) -composite \
        \( "$work/w2.png" -background black -shadow 60x$(( 8 * ${s%.*} ))+0+4 \) -geometry +$(( w * 48 / 100 ))+$(( h * 30 / 100 )) -composite \
        "$work/w2.png" -geometry +$(( w * 48 / 100 ))+$(( h * 30 / 100 )) -composite \
        \( -size "${w}x${bar}" xc:'#1e2127e6' \) -gravity south -composite \
        -define png:color-type=6 "$4"
}
desktop 1920 1080 1 "$out/desktop_1080.png"
desktop 3840 2160 2 "$out/desktop_2160.png"

# A smooth gradient wallpaper, as many desktops ship, for the second 4K desktop.
convert -size 3840x2160 -define gradient:angle=135 gradient:'#1b3a5c-#7fa8c9' -depth 8 \
    -alpha off -define png:color-type=2 "$out/gradient_2160.png"
wallpapers
ls -l "$out"
