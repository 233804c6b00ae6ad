#!/usr/bin/env bash
# fuzz/run.sh [--runs N] [--jobs J] [SECONDS] [TARGET[=SECONDS]...]: builds the fuzz targets,
# makes their seed files and runs each target (default: all) for its SECONDS (a target's own, else
# the common one, default 300), or until N inputs have run if that comes first; J targets at a time
# (default 2), each on one core at low priority, so that builds on the same machine keep their
# speed. A target that allocates more than 512 MB or spends 10 s on one input has found something:
# every reader has a bound below that. Corpora, logs and any crash files stay in
# build-fuzz/runs/TARGET; the exit status is 1 when a target found something.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build-fuzz"
limit=()
jobs=2
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) limit=(-runs="$2"); shift 2 ;;
        --jobs) jobs="$2"; shift 2 ;;
        *) break ;;
    esac
done
seconds=300
if [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    seconds="$1"
    shift
fi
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
# Reply lines: a password's length byte, the password, then what a server says.
printf '\010Pw-7Yq#2257 "/home/cam" is the current directory.\r\n' > "$seeds/pwd.ftpreply"
printf '\010Pw-7Yq#2530 Login incorrect for PW-7YQ#2 (50772d375971)\r\n' > "$seeds/echo.ftpreply"
printf '\000213-Status\r\n' > "$seeds/multi.ftpreply"

# A small quarantine and short allocation stacks: the sanitizer's defaults cost most of the speed
# and hundreds of megabytes here. Rerun a finding with the defaults for its full report.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16:malloc_context_size=8}"

run_target() { # name seconds
    local t="$1" ext="${1#fuzz_}" run="$out/runs/$1"
    mkdir -p "$run/corpus"
    cp "$seeds"/*."$ext" "$run/corpus/" 2> /dev/null || true
    [ "$ext" = bmp ] && cp "$seeds"/*.dib "$run/corpus/"
    cd "$run" && exec timeout $(($2 + 120)) nice -n 10 "$out/$t" "${limit[@]}" -max_total_time="$2" \
        -rss_limit_mb=512 -max_len=65536 -timeout=10 -print_final_stats=1 corpus > log.txt 2>&1
}

report() { # name status
    local log="$out/runs/$1/log.txt"
    if [ "$2" = 0 ]; then
        echo "$1: no finding: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs," \
            "$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$')/s," \
            "$(grep -o 'stat::peak_rss_mb: *[0-9]*' "$log" | grep -o '[0-9]*$') MB"
    else
        echo "$1: FINDING, see $log"
    fi
}

status=0
declare -A names=()
for entry in "${targets[@]}"; do
    t="${entry%%=*}"
    time="$seconds"
    [ "$t" != "$entry" ] && time="${entry#*=}"
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n -p done_pid && rc=0 || rc=$?
        report "${names[$done_pid]}" "$rc"
        [ "$rc" = 0 ] || status=1
        unset "names[$done_pid]"
    done
    (run_target "$t" "$time") &
    names[$!]="$t"
done
for pid in "${!names[@]}"; do
    wait "$pid" && rc=0 || rc=$?
    report "${names[$pid]}" "$rc"
    [ "$rc" = 0 ] || status=1
done
exit $status
