#!/usr/bin/env bash
# bench/convert_vs_tools.sh [TESSIVO_CLI] [RUNS]: whole-process time of 'tessivo-cli convert'
# against the usual tools on the same camera-like picture (smooth light, noise, hard edges) at
# 640 x 480 and 1920 x 1080, the commands taking turns run by run. Prints each median and the
# ratio of the medians (tessivo-cli / tool; below 1 is faster).
#   JPEG: cjpeg -quality 75
#   GIF:  ImageMagick convert -dither FloydSteinberg -remap netscape:  (when tessivo-cli writes GIF)
#   PNG:  ImageMagick convert -quality 65
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-$root/build/app/cli/tessivo-cli}"
runs="${2:-15}"
# The program itself, not a wrapper script that may stand in front of it on PATH.
magick=/usr/bin/convert
[ -x "$magick" ] || magick="$(command -v convert)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$root/bench/timing.sh"

# compare LABEL "OURS..." "THEIRS..." : runs the two in turn and prints the medians and ratio.
compare() {
    local label="$1" ours="$2" theirs="$3" i
    : > "$work/a" ; : > "$work/b"
    eval "$ours" > /dev/null 2>&1; eval "$theirs" > /dev/null 2>&1  # warm the caches
    for ((i = 0; i < runs; i++)); do
        time_ms bash -c "$ours" >> "$work/a"
        time_ms bash -c "$theirs" >> "$work/b"
    done
    local a b
    a=$(median < "$work/a")
    b=$(median < "$work/b")
    awk -v l="$label" -v a="$a" -v b="$b" \
        'BEGIN { printf "%-26s tessivo-cli %8.2f ms   tool %8.2f ms   ratio %.2f\n", l, a, b, a / b }'
}

# What every image command pays before any image work (loading the program and its libraries).
: > "$work/s"
for ((i = 0; i < runs; i++)); do time_ms "$cli" convert --help >> "$work/s"; done
printf '%-26s tessivo-cli %8.2f ms\n' "start-up (convert --help)" "$(median < "$work/s")"

for size in 640x480 1920x1080; do
    w=${size%x*}
    h=${size#*x}
    img="$work/$size.bmp"
    "$magick" -seed 3 -size "$size" plasma:fractal -blur 0x3 -attenuate 0.4 +noise Gaussian \
        -fill '#202830' -draw "rectangle $((w / 6)),$((h / 10)) $((w / 3)),$((h / 2))" \
        -fill '#f0e060' -draw "circle $((w * 3 / 4)),$((h / 3)) $((w * 4 / 5)),$((h / 3))" \
        -type truecolor -compress none "bmp3:$img"
    compare "JPEG $size" "'$cli' convert '$img' '$work/o.jpg'" \
        "cjpeg -quality 75 -outfile '$work/t.jpg' '$img'"
    if "$cli" convert "$img" "$work/probe.gif" > /dev/null 2>&1; then
        compare "GIF $size" "'$cli' convert '$img' '$work/o.gif'" \
            "'$magick' '$img' -dither FloydSteinberg -remap netscape: '$work/t.gif'"
    else
        echo "GIF $size: tessivo-cli does not write GIF in this build"
    fi
    compare "PNG $size" "'$cli' convert '$img' '$work/o.png'" \
        "'$magick' '$img' -quality 65 '$work/t.png'"
done
