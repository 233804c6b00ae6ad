#!/usr/bin/env bash
# Live video of the desktop program against GStreamer's own window, at 30 frames a second under
# Xvfb: the CPU and memory of each process over seconds 30 to 60 after its start, and a damage
# counter on each window confirming how many frames it really painted.
#
# usage: bench/live_video_vs_gst.sh [--rounds N] [--cases LIST] [SIZE ...]
#   SIZE   WxH, the frame size (default: 640x480 1920x1080)
#   LIST   comma-separated, in the order run within a round (each round starts one later):
#            ours     tessivo --test-pattern, Video > Video Format... at SIZE, Preview Live
#            fed      gst-launch-1.0 videotestsrc is-live=true ! video/x-raw,format=BGR,... !
#                     videoconvert ! ximagesink (the 24-bit frames ours gets)
#            plain    the same without format=BGR (the source's own format)
#            qt       bench's qt_live_window: a bare Qt Widgets window painting a 32-bit image
#                     of SIZE 30 times a second (what any Qt program showing live video costs)
#            stopped  ours with Video > Preview > Stop
#          default: ours,fed,plain,qt,stopped
#   --rounds N  rounds of every case at every size (default 2); a run takes about 65 s
# environment: BUILD_DIR (default build/), WARMUP_S (30), SPAN_S (30), SCREEN (3840x2160x24),
#   SMAPS_DIR (when set, each process's /proc/PID/smaps at the end of its span is kept there as
#   CASE-SIZE-ROUND.smaps, its RSS is split into mapped files, pages of them copied (relocated
#   data), shared memory and the rest of anonymous memory, and bench/smaps_summary.sh FILE lists
#   any of the copies by mapping)
#
# Each run has an X server of its own (a free display picked by Xvfb itself) and, for ours, a
# base folder and settings of its own, its main window placed just around the picture; every
# process started here is stopped by its id. The desktop program is set up through its menus with
# xdotool, as a user would. Needs xvfb,
# xdotool, gstreamer1.0-tools (gst-launch-1.0), procps (top), a C compiler and libxdamage-dev.
# The machine's load average is printed with each run: measure when it is low.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
warmup="${WARMUP_S:-30}"
span="${SPAN_S:-30}"
screen="${SCREEN:-3840x2160x24}"
rounds=2
cases="ours,fed,plain,qt,stopped"
sizes=()
while [ $# -gt 0 ]; do
    case "$1" in
        --rounds) rounds="$2"; shift 2 ;;
        --cases) cases="$2"; shift 2 ;;
        -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        [0-9]*x[0-9]*) sizes+=("$1"); shift ;;
        *) echo "unknown argument: $1 (see --help)" >&2; exit 2 ;;
    esac
done
[ ${#sizes[@]} -gt 0 ] || sizes=(640x480 1920x1080)
IFS=, read -r -a caseList <<< "$cases"
for c in "${caseList[@]}"; do
    case "$c" in ours | fed | plain | qt | stopped) ;; *) echo "unknown case: $c" >&2; exit 2 ;; esac
done
for tool in Xvfb xdotool gst-launch-1.0 top cc; do
    command -v "$tool" > /dev/null || { echo "missing: $tool (see the packages above)" >&2; exit 1; }
done
tessivo="$build/app/tessivo"
cli="$build/app/cli/tessivo-cli"
if [ ! -x "$tessivo" ] || [ ! -x "$cli" ]; then
    echo "build the programs first: no $tessivo or $cli" >&2
    exit 1
fi
qtwindow="$build/bench/qt_live_window"
case ",$cases," in
    *,qt,*) [ -x "$qtwindow" ] || { echo "build the benchmarks first: no $qtwindow" >&2; exit 1; } ;;
esac

work="$(mktemp -d)"
pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do stop_pid "$p"; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

cc -O2 -o "$work/damage_count" "$root/bench/damage_count.c" -lXdamage -lXfixes -lX11 ||
    { echo "cannot build the frame counter (libxdamage-dev installed?)" >&2; exit 1; }
hz="$(getconf CLK_TCK)"

# stop_pid PID: TERM, up to 10 s for it to go, then KILL.
stop_pid() {
    local p="$1" i
    kill -0 "$p" 2> /dev/null || { wait "$p" 2> /dev/null || true; return 0; }
    kill -TERM "$p" 2> /dev/null || true
    for i in $(seq 100); do
        kill -0 "$p" 2> /dev/null || break
        sleep 0.1
    done
    kill -KILL "$p" 2> /dev/null || true
    wait "$p" 2> /dev/null || true
}
forget_pid() {
    local keep=() p
    for p in "${pids[@]}"; do [ "$p" = "$1" ] || keep+=("$p"); done
    pids=("${keep[@]+"${keep[@]}"}")
}

# The process's CPU time in clock ticks, all its threads.
ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2> /dev/null || echo -1; }
# rss_kib PID FIELD: VmRSS, or RssAnon (the process's own memory, no mapped files or shared
# memory), in KiB.
rss_kib() { awk -v f="$2:" '$1 == f { print $2 }' "/proc/$1/status" 2> /dev/null || echo 0; }
now() { echo "${EPOCHREALTIME/./}"; }  # microseconds
# sleep_until T0 SECONDS: sleeps until SECONDS after T0 (microseconds).
sleep_until() {
    local left=$(( $1 + $2 * 1000000 - $(now) ))
    [ "$left" -le 0 ] || sleep "$(awk -v u="$left" 'BEGIN { printf "%.3f", u / 1e6 }')"
}

# smaps_split FILE: the KiB of mapped files, of their copied pages, of shared memory and of the
# other anonymous memory in a copy of /proc/PID/smaps, as bench/smaps_summary.sh counts them.
smaps_split() {
    "$root/bench/smaps_summary.sh" "$1" 1 | awk '
        /^$/ { done = 1 }
        !done && NR > 1 { k = $1; for (i = 2; i <= NF - 2; ++i) k = k " " $i; v[k] = $(NF - 1) }
        END { printf "%d %d %d %d\n", v["files"], v["anonymous (copied pages of files)"],
                  v["shared memory"], v["anonymous"] }'
}

# start_x: an X server on a free display; sets xpid and DISPLAY.
start_x() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3> "$work/display" \
        > "$work/xvfb.log" 2>&1 &
    xpid=$!
    pids+=("$xpid")
    local i
    for i in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xpid" 2> /dev/null || break
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; return 1; }
    DISPLAY=":$(head -1 "$work/display")"
    export DISPLAY
}

# find_window NAME_REGEX SECONDS: the id of the first visible window of that name.
find_window() {
    local end=$(( $(now) + $2 * 1000000 )) w
    while [ "$(now)" -lt "$end" ]; do
        w="$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1)" || true
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.2
    done
    echo "no window '$1' within $2 s" >&2
    return 1
}
gone_window() {
    local i
    for i in $(seq 50); do
        xdotool search --onlyvisible --name "$1" > /dev/null 2>&1 || return 0
        sleep 0.1
    done
    echo "window '$1' did not close" >&2
    return 1
}

# menu WINDOW KEYS...: the keys typed into the main window, a pause after each for the menus.
menu() {
    local w="$1" k
    shift
    xdotool windowfocus --sync "$w"
    for k in "$@"; do
        xdotool key "$k"
        sleep 0.4
    done
}

# set_up_ours WINDOW SIZE CASE: Video > Video Format... at SIZE, then the preview for the case.
set_up_ours() {
    local w="$1" size="$2" d
    menu "$w" alt+i f
    d="$(find_window '^Video Format$' 10)" || return 1
    xdotool windowfocus --sync "$d"
    xdotool key alt+s
    # The size list finds the entry by its first characters typed: the width (a space would
    # open the list); the painted size in the results shows what was taken.
    xdotool type --delay 40 "${size%x*}"
    sleep 0.3
    xdotool key Return
    gone_window '^Video Format$' || return 1
    sleep 1
    if [ "$3" = stopped ]; then
        menu "$w" alt+i p s
    fi
}

# run CASE SIZE ROUND: one measured run; appends a row to $work/rows.
run() {
    local kind="$1" size="$2" round="$3" w h pid t0 load c0=-1 c1=-1 x0 x1 tc0 tc1 top_cpu rss anon count
    local split="- - - -"
    w="${size%x*}" h="${size#*x}"
    load="$(cut -d' ' -f1 /proc/loadavg)"
    start_x || return 1
    t0="$(now)"
    case "$kind" in
        ours | stopped)
            local user="$work/user"
            rm -rf "$user" && mkdir -p "$user/config" "$user/runtime" "$user/cache" &&
                chmod 700 "$user/runtime"
            XDG_CONFIG_HOME="$user/config" "$cli" install --home "$user/home" > /dev/null
            # The main window just around the picture, in the placement the program stores at
            # exit: a larger window would be a larger backing store, in its memory too.
            { printf '[%%20%%22Version%%200.1%%22]\nflags=0\nshowCmd=1\nx1=0\ny1=0\n'
              printf 'x2=%d\ny2=%d\n\n' $((w + 24)) $((h + 440))
              cat "$user/home/Tessivo.conf"; } > "$user/conf"
            mv "$user/conf" "$user/home/Tessivo.conf"
            # Folders of its own for the settings, the instance lock and the camera's claim, so
            # that no other program of this user holds the test pattern or the lock.
            XDG_CONFIG_HOME="$user/config" XDG_RUNTIME_DIR="$user/runtime" \
                XDG_CACHE_HOME="$user/cache" "$tessivo" --nosplash --test-pattern --home "$user/home" > "$work/run.log" 2>&1 &
            pid=$!
            ;;
        fed | plain)
            local fmt=""
            [ "$kind" = fed ] && fmt="format=BGR,"
            # shellcheck disable=SC2086
            gst-launch-1.0 -q videotestsrc is-live=true ! \
                "video/x-raw,${fmt}width=$w,height=$h,framerate=30/1" ! videoconvert ! \
                ximagesink > "$work/run.log" 2>&1 &
            pid=$!
            ;;
        qt)
            "$qtwindow" "$size" > "$work/run.log" 2>&1 &
            pid=$!
            ;;
    esac
    pids+=("$pid")
    local win="" ok=1
    case "$kind" in
        ours | stopped)
            win="$(find_window '^Tessivo$' 30)" && set_up_ours "$win" "$size" "$kind" || ok=0 ;;
        qt) win="$(find_window "^qt_live_window $size\$" 30)" || ok=0 ;;
        *) win="$(find_window '^gst-launch' 30)" || ok=0 ;;
    esac
    if [ "$ok" = 1 ]; then
        sleep_until "$t0" "$warmup"
        c0="$(ticks "$pid")" x0="$(ticks "$xpid")" tc0="$(now)"
        top -b -d "$span" -n 2 -p "$pid" > "$work/top" 2>&1 &
        local tpid=$!
        pids+=("$tpid")
        # Frames of at least half the picture count: the status bar's clock is no frame.
        count="$(timeout $((span + 10)) "$work/damage_count" "$win" "$span" $((w * h / 2)))" ||
            count=""
        sleep_until "$t0" $((warmup + span))
        c1="$(ticks "$pid")" x1="$(ticks "$xpid")" tc1="$(now)"
        rss="$(rss_kib "$pid" VmRSS)" anon="$(rss_kib "$pid" RssAnon)"
        if [ -n "${SMAPS_DIR:-}" ]; then
            mkdir -p "$SMAPS_DIR"
            cat "/proc/$pid/smaps" > "$SMAPS_DIR/$kind-$size-$round.smaps" 2> /dev/null &&
                split="$(smaps_split "$SMAPS_DIR/$kind-$size-$round.smaps")" || split="- - - -"
        fi
        for _ in $(seq 50); do kill -0 "$tpid" 2> /dev/null || break; sleep 0.1; done
        stop_pid "$tpid"
        forget_pid "$tpid"
        top_cpu="$(awk -v p="$pid" '$1 == p { v = $9 } END { print v == "" ? "-" : v }' "$work/top")"
    fi
    if [ "$ok" = 1 ] && [ "$c0" -ge 0 ] && [ "$c1" -ge 0 ] && kill -0 "$pid" 2> /dev/null; then
        local seconds fps painted
        seconds="$(awk -v a="$tc0" -v b="$tc1" 'BEGIN { print (b - a) / 1e6 }')"
        fps="$(awk '{ print $6 }' <<< "$count")" painted="$(awk '{ print $8 }' <<< "$count")"
        awk -v k="$kind" -v s="$size" -v r="$round" -v l="$load" -v c0="$c0" -v c1="$c1" \
            -v x0="$x0" -v x1="$x1" -v hz="$hz" -v sp="$seconds" -v top="$top_cpu" \
            -v rss="$rss" -v anon="$anon" -v fps="${fps:--}" -v painted="${painted:--}" \
            -v parts="$split" 'BEGIN {
                printf "%s %s %s %.2f %.2f %s %.1f %s %s %.2f %.1f", k, s, r, l,
                    100 * (c1 - c0) / hz / sp, top, rss / 1024, fps, painted,
                    100 * (x1 - x0) / hz / sp, anon / 1024
                n = split(parts, kib, " ")
                for (i = 1; i <= n; ++i) printf " %s", kib[i] == "-" ? "-" : sprintf("%.1f", kib[i] / 1024)
                printf "\n" }' >> "$work/rows"
    else
        echo "run $kind $size round $round failed; its output:" >&2
        tail -20 "$work/run.log" >&2
        echo "$kind $size $round $load failed - - - - - - - - - -" >> "$work/rows"
    fi
    stop_pid "$pid"
    forget_pid "$pid"
    stop_pid "$xpid"
    forget_pid "$xpid"
    unset DISPLAY
    tail -1 "$work/rows" | awk '{ printf "  %-8s %-10s round %s  load %5s  cpu %6s %%  top %5s %%  rss %6s MiB (anon %5s)  fps %6s  painted %-10s  X %s %%", $1, $2, $3, $4, $5, $6, $7, $11, $8, $9, $10
        if ($12 != "" && $12 != "-") printf "  (files %s, copied %s, shm %s, other %s)", $12, $13, $14, $15
        printf "\n" }'
}

echo "live video at 30 fps, CPU and RSS over seconds $warmup-$((warmup + span)), $(nproc) cores," \
    "load $(cut -d' ' -f1-3 /proc/loadavg)"
: > "$work/rows"
n=${#caseList[@]}
for size in "${sizes[@]}"; do
    for round in $(seq "$rounds"); do
        for i in $(seq 0 $((n - 1))); do
            run "${caseList[$(((i + round - 1) % n))]}" "$size" "$round"
        done
    done
done

# The summary: medians per case and size, and the ratios of ours (and of the bare Qt window) to
# each peer, round by round.
echo
echo "cpu: % of one core (from /proc, as top counts it); rss: MiB at second $((warmup + span)),"
echo "anon: the part of it that is the process's own memory (no mapped files, no shared memory);"
echo "fps: frames painted per second (damage counter); X: the X server's cpu meanwhile"
if [ -n "${SMAPS_DIR:-}" ]; then
    echo "rss split (MiB, from the smaps copies in $SMAPS_DIR): files, the pages of mapped files"
    echo "as read (libraries, fonts, locale data); copied, the pages of them the process wrote"
    echo "(relocations, data); shm, shared memory (the images shared with the X server); other,"
    echo "heap, stacks and other anonymous memory (copied + other is about anon)"
fi
awk -v order="${sizes[*]}" -v kindorder="${caseList[*]}" '
    function median(list,    n, a, i, j, t) {
        n = split(list, a, " ")
        for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
        if (n == 0) return "-"
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    $5 == "failed" { failed[$1 " " $2]++; next }
    { key = $1 " " $2; cpu[key] = cpu[key] " " $5; rss[key] = rss[key] " " $7; anon[key] = anon[key] " " $11; fps[key] = fps[key] " " $8
      xs[key] = xs[key] " " $10; painted[key] = $9; byround[key, $3] = $5; rssround[key, $3] = $7
      for (f = 12; f <= 15; ++f) if ($f != "" && $f != "-") { parts[key, f] = parts[key, f] " " $f; split_seen = 1 }
      if ($3 > maxround) maxround = $3 }
    END {
        ns = split(order, sizes, " "); nk = split(kindorder, kinds, " ")
        printf "\n%-10s %-8s %8s %9s %9s %7s %-10s %7s", "size", "case", "cpu %", "rss MiB", "anon MiB", "fps", "painted", "X %"
        if (split_seen) printf "  %7s %7s %7s %7s", "files", "copied", "shm", "other"
        printf "\n"
        for (i = 1; i <= ns; ++i) for (j = 1; j <= nk; ++j) { s = sizes[i]; k = kinds[j]; key = k " " s
            if (!(key in cpu)) { if (key in failed) printf "%-10s %-8s  all %d runs failed\n", s, k, failed[key]; continue }
            printf "%-10s %-8s %8.2f %9.1f %9.1f %7.2f %-10s %7.2f", s, k, median(cpu[key]), median(rss[key]),
                median(anon[key]), median(fps[key]), painted[key], median(xs[key])
            if (split_seen) for (f = 12; f <= 15; ++f)
                printf " %7s", ((key, f) in parts) ? sprintf("%.1f", median(parts[key, f])) : "-"
            printf "%s\n", (key in failed) ? "  (" failed[key] " failed)" : "" }
        printf "\n%-10s %-22s %-16s %s\n", "size", "ratio", "median", "rounds"
        np = split("ours/fed ours/plain ours/qt qt/fed qt/plain", pairs, " ")
        for (i = 1; i <= ns; ++i) { s = sizes[i]
            for (p = 1; p <= np; ++p) for (m = 1; m <= 2; ++m) {
                split(pairs[p], pair, "/"); list = ""; each = ""
                for (r = 1; r <= maxround; ++r) {
                    a = (m == 1) ? byround[pair[1] " " s, r] : rssround[pair[1] " " s, r]
                    b = (m == 1) ? byround[pair[2] " " s, r] : rssround[pair[2] " " s, r]
                    if (a != "" && b + 0 > 0) { v = a / b; list = list " " v; each = each sprintf(" %.2f", v) }
                }
                if (list != "") printf "%-10s %-22s %-16s%s\n", s, ((m == 1) ? "cpu " : "rss ") pair[1] " / " pair[2], sprintf("%.2fx", median(list)), each
            }
        }
    }' "$work/rows"
