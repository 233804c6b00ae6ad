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

source "$root/bench/bench_annotation.sh"
write_bench_annotation "$work/base"

for size in 640x480 1920x1080; do
    ours=("$cli" snap --test-pattern --home "$work/base" --annotation Bench
          --size "$size" "$work/ours.jpg")
    theirs=(fswebcam -q -d TEST -r "$size" --title x --timestamp "%H:%M" "$work/theirs.jpg")
    "${ours[@]}" > /dev/null 2>&1 || { echo "snap failed at $size" >&2; exit 1; }
    "${theirs[@]}" > /dev/null 2>&1 || true  # warms the caches
    compare_turns "snap $size" fswebcam "$runs" "$work"
done
