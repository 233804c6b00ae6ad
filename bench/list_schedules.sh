#!/usr/bin/env bash
# bench/list_schedules.sh [TESSIVO_CLI] [RUNS]: whole-process time of 'tessivo-cli list' on a base
# folder with one active schedule against the same folder with no schedule marked, the two taking
# turns run by run. The schedule evaluation runs only for the active schedule, so the ratio shows
# what it costs. Prints each median and the ratio of the medians (active / none).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-$root/build/app/cli/tessivo-cli}"
runs="${2:-15}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" TZ=UTC LC_ALL=C
unset XDG_CONFIG_HOME XDG_DATA_HOME TESSIVO_HOME
mkdir -p "$HOME"

byte() { printf "\\x$(printf %02x $(($1 & 255)))"; }
s32() { byte "$1"; byte $(($1 >> 8)); byte $(($1 >> 16)); byte $(($1 >> 24)); }
str() { byte ${#1}; printf '%s' "$1"; }

"$cli" install > /dev/null
conf="$HOME/.config/Brenlo/Tessivo.conf"
sed -i -e 's/^Current%20Schedule=.*/Current%20Schedule=Day/' "$conf"

# Two base folders with the same transfer; in "active" the schedule is the current one, in
# "none" it has another name, so nothing carries the mark.
for kind in active none; do
    base="$work/$kind"
    mkdir -p "$base/trx" "$base/sch" "$base/ann"
    { str Cam; str ''; str 127.0.0.1; str cam; str ''; str pub; str cam.jpg; str ''
      s32 0; s32 0; str ''; str ''; str ''; s32 0; s32 0; s32 0; s32 0; s32 0
    } > "$base/trx/Cam.trx"
    name=Day
    [ "$kind" = none ] && name=Night
    # Every day, midnight to 11:59 PM, every minute.
    { s32 0; s32 86340; s32 1; s32 1; s32 1; s32 1; s32 1; s32 1; s32 1; s32 0; s32 1; s32 0
      str "$name"; str ''; str Cam
    } > "$base/sch/$name.sch"
done
"$cli" list --home "$work/active" | grep -q '^Timer: [0-9]* ms$' ||
    { echo "the active schedule was not evaluated" >&2; exit 1; }
"$cli" list --home "$work/none" | grep -q '^Timer: none$' ||
    { echo "a schedule was active in the folder without one" >&2; exit 1; }

source "$root/bench/timing.sh"

: > "$work/a"
: > "$work/b"
for ((i = 0; i < runs; i++)); do
    time_ms "$cli" list --home "$work/active" >> "$work/a"
    time_ms "$cli" list --home "$work/none" >> "$work/b"
done
a=$(median < "$work/a")
b=$(median < "$work/b")
printf 'list, one active schedule: %s ms\nlist, none active:         %s ms\nratio: %s\n' \
    "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }')"
