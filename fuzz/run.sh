#!/usr/bin/env bash
# fuzz/run.sh [--runs N] [SECONDS] [TARGET...]: builds the fuzz targets, makes their seed files
# and runs each target (default: all) for SECONDS (default 300), or until N inputs have run if that
# comes first, all at once and at low priority, so that builds on the same machine keep their speed. Corpora, logs
# and any crash files stay in build-fuzz/runs/TARGET; the exit status is 1 when a target found
# something.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-fuzz"
limit=()
if [ "${1:-}" = --runs ]; then
    limit=(-runs="$2")
    shift 2
fi
seconds="${1:-300}"
shift || true
limit+=(-max_total_time="$seconds")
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

# A small quarantine and short allocation stacks: the sanitizer's defaults cost most of the speed
# and hundreds of megabytes here. Rerun a finding with the defaults for its full report.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16:malloc_context_size=8}"
pids=()
for t in "${targets[@]}"; do
    ext="${t#fuzz_}"
    run="$out/runs/$t"
    mkdir -p "$run/corpus"
    cp "$seeds"/*."$ext" "$run/corpus/" 2> /dev/null || true
    [ "$ext" = bmp ] && cp "$seeds"/*.dib "$run/corpus/"
    (cd "$run" && exec timeout $((seconds + 120)) nice -n 10 "$out/$t" "${limit[@]}" \
        -rss_limit_mb=2048 -max_len=65536 -timeout=10 -print_final_stats=1 corpus \
        > log.txt 2>&1) &
    pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
        log="$out/runs/${targets[$i]}/log.txt"
        echo "${targets[$i]}: no finding: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs," \
            "$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$')/s," \
            "$(grep -o 'stat::peak_rss_mb: *[0-9]*' "$log" | grep -o '[0-9]*$') MB"
    else
        echo "${targets[$i]}: FINDING, see $out/runs/${targets[$i]}/log.txt"
        status=1
    fi
done
exit $status
