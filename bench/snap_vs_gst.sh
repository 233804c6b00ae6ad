#!/usr/bin/env bash
# bench/snap_vs_gst.sh [TESSIVO_CLI] [RUNS]: whole-process time of one annotated shot,
# 'tessivo-cli snap --test-pattern' with a caption and a time stamp saved as JPEG 75, against
# GStreamer's own one-frame pipeline doing the same work:
#   gst-launch-1.0 videotestsrc num-buffers=1 ! video/x-raw,width=W,height=H
#       ! textoverlay ! clockoverlay ! jpegenc quality=75 ! filesink
# at 640 x 480 and 1920 x 1080, the two taking turns run by run. Prints each median and the
# ratio of the medians (tessivo-cli / gst-launch; below 1 is faster). The overlay elements come
# with gstreamer1.0-x; without them the comparison is skipped.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-$root/build/app/cli/tessivo-cli}"
runs="${2:-21}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$root/bench/timing.sh"
source "$root/bench/bench_annotation.sh"
write_bench_annotation "$work/base"

if ! gst-inspect-1.0 textoverlay > /dev/null 2>&1 || ! gst-inspect-1.0 clockoverlay > /dev/null 2>&1; then
    echo "GStreamer's textoverlay/clockoverlay are not installed (gstreamer1.0-x): comparison skipped"
    exit 0
fi

for size in 640x480 1920x1080; do
    ours=("$cli" snap --test-pattern --home "$work/base" --annotation Bench
          --size "$size" "$work/ours.jpg")
    theirs=(gst-launch-1.0 -q videotestsrc num-buffers=1
            ! "video/x-raw,width=${size%x*},height=${size#*x}"
            ! textoverlay text=x ! clockoverlay ! jpegenc quality=75
            ! filesink "location=$work/theirs.jpg")
    "${ours[@]}" > /dev/null 2>&1 || { echo "snap failed at $size" >&2; exit 1; }
    "${theirs[@]}" > /dev/null 2>&1 || { echo "gst-launch-1.0 failed at $size" >&2; exit 1; }
    compare_turns "snap $size" gst-launch "$runs" "$work"
done
