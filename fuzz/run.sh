#!/usr/bin/env bash
# fuzz/run.sh [SECONDS] [TARGET...]: builds the fuzz targets, makes their seed files and runs each
# target (default: all) for SECONDS (default 300), all at once. Corpora, logs and any crash files
# stay in build-fuzz/runs/TARGET; the exit status is 1 when a target found something.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-fuzz"
seconds="${1:-300}"
shift || true
"$root/fuzz/build.sh" "$out" > /dev/null
cd "$out"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for t in fuzz_*; do [ "$t" != fuzz_seeds ] && [ -x "$t" ] && targets+=("$t"); done
fi

seeds="$out/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
./fuzz_seeds "$seeds"
# Files from other programs, in forms our writers never make.
if command -v convert > /dev/null && command -v cjpeg > /dev/null; then
    convert -size 24x16 gradient:red-blue -depth 8 "$seeds/im.ppm"
    cjpeg -progressive -outfile "$seeds/progressive.jpg" "$seeds/im.ppm"
    cjpeg -grayscale -restart 1 -outfile "$seeds/grey.jpg" "$seeds/im.ppm"
    convert "$seeds/im.ppm" -interlace PNG "$seeds/interlaced.png"
    convert "$seeds/im.ppm" -alpha set -depth 16 -define png:color-type=6 "$seeds/rgba16.png"
    convert "$seeds/im.ppm" -colors 3 -define png:bit-depth=2 -define png:color-type=3 "$seeds/p2.png"
    convert "$seeds/im.ppm" -colorspace Gray -depth 4 "$seeds/g4.png"
    convert "$seeds/im.ppm" -colors 50 -interlace GIF "$seeds/interlaced.gif"
    convert "$seeds/im.ppm" -colors 200 GIF87:"$seeds/old.gif"
    rm "$seeds/im.ppm"
fi

pids=()
for t in "${targets[@]}"; do
    ext="${t#fuzz_}"
    run="$out/runs/$t"
    mkdir -p "$run/corpus"
    cp "$seeds"/*."$ext" "$run/corpus/" 2> /dev/null || true
    [ "$ext" = bmp ] && cp "$seeds"/*.dib "$run/corpus/"
    (cd "$run" && TMPDIR="$run" exec timeout $((seconds + 120)) "$out/$t" -max_total_time="$seconds" \
        -rss_limit_mb=2048 -max_len=65536 -timeout=10 -print_final_stats=1 corpus \
        > log.txt 2>&1) &
    pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
        echo "${targets[$i]}: no finding in ${seconds}s ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/runs/${targets[$i]}/log.txt" | grep -o '[0-9]*$') runs)"
    else
        echo "${targets[$i]}: FINDING, see $out/runs/${targets[$i]}/log.txt"
        status=1
    fi
done
exit $status
