#!/usr/bin/env bash
# bench/snap_vs_fswebcam.sh [TESSIVO_CLI] [RUNS]: whole-process time of one annotated shot,
# 'tessivo-cli snap --test-pattern' with a caption and a time stamp saved as JPEG 75, against
# fswebcam's own test source with a title and a time stamp, at 640 x 480 and 1920 x 1080, the
# two taking turns run by run. Prints each median and the ratio of the medians (tessivo-cli /
# fswebcam; below 1 is faster). fswebcam (Debian package fswebcam) is installed when missing and
# this runs as root, else the comparison is skipped.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-$root/build/app/cli/tessivo-cli}"
runs="${2:-21}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$root/bench/timing.sh"

if ! command -v fswebcam > /dev/null; then
    if [ "$(id -u)" = 0 ] && command -v apt-get > /dev/null; then
        apt-get install -y fswebcam > /dev/null 2>&1 || true
    fi
    if ! command -v fswebcam > /dev/null; then
        echo "fswebcam is not installed (apt-get install fswebcam): comparison skipped"
        exit 0
    fi
fi

# An annotation as the program stores it: 16-pixel bold Arial in white, caption "x" at the top
# left, time stamp format 9 ("9:05 AM") under it.
byte() { printf "\\x$(printf %02x $(($1 & 255)))"; }
s32() { byte "$1"; byte $(($1 >> 8)); byte $(($1 >> 16)); byte $(($1 >> 24)); }
str() { byte ${#1}; printf '%s' "$1"; }
mkdir -p "$work/base/ann"
{ s32 -16; s32 0; s32 0; s32 0; s32 700; printf '\x00\x00\x00\x00\x00\x00\x00\x22'
  str Arial; s32 16777215; str x; s32 0; s32 0; s32 0; s32 0; s32 9; str Bench; str ''
} > "$work/base/ann/Bench.ann"

for size in 640x480 1920x1080; do
    ours=("$cli" snap --test-pattern --home "$work/base" --annotation Bench
          --size "$size" "$work/ours.jpg")
    theirs=(fswebcam -q -d TEST -r "$size" --title x --timestamp "%H:%M" "$work/theirs.jpg")
    "${ours[@]}" > /dev/null 2>&1 || { echo "snap failed at $size" >&2; exit 1; }
    "${theirs[@]}" > /dev/null 2>&1 || true  # warms the caches
    : > "$work/a"
    : > "$work/b"
    for ((i = 0; i < runs; i++)); do
        time_ms "${ours[@]}" >> "$work/a"
        time_ms "${theirs[@]}" >> "$work/b"
    done
    a=$(median < "$work/a")
    b=$(median < "$work/b")
    awk -v l="snap $size" -v a="$a" -v b="$b" \
        'BEGIN { printf "%-18s tessivo-cli %8.2f ms   fswebcam %8.2f ms   ratio %.2f\n", l, a, b, a / b }'
done
