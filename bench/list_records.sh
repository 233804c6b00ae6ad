#!/usr/bin/env bash
# bench/list_records.sh [TESSIVO_CLI] [RUNS]: whole-process time of 'tessivo-cli list' on base
# folders built here:
#   - 1000 and 3000 records of each kind (every transfer names an annotation, every schedule a
#     transfer, so loading looks up one name per transfer and per schedule); prints both medians
#     and their ratio, which stays near 3 when loading grows in step with the folder;
#   - 10,000 schedules whose transfer does not exist (each one is mended at loading).
# Exits 1 when the ratio is above 3.5 or the 10,000 schedules take a second or more.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-$root/build/app/cli/tessivo-cli}"
runs="${2:-9}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" TZ=UTC LC_ALL=C
unset XDG_CONFIG_HOME XDG_DATA_HOME TESSIVO_HOME
mkdir -p "$HOME"
"$cli" install > /dev/null

# make_base DIR RECORDS MISSING: RECORDS of each kind, then MISSING schedules without a transfer.
make_base() {
    python3 - "$@" <<'PY'
import os, struct, sys
base, records, missing = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
def s32(v): return struct.pack('<i', v)
def text(t):
    b = t.encode()
    return bytes([len(b)]) + b
def transfer(name, annotation):
    return b''.join([text(name), text(annotation), text('127.0.0.1'), text('cam'), text(''),
                     text('pub'), text('cam.jpg'), text(''), s32(0), s32(0), text(''), text(''),
                     text(''), s32(0), s32(0), s32(0), s32(1), s32(0)])
def schedule(name, transfer):
    return b''.join([s32(0), s32(86340)] + [s32(1)] * 7 + [s32(0), s32(5), s32(0),
                     text(name), text(''), text(transfer)])
def annotation(name):
    return b''.join([s32(-16), s32(0), s32(0), s32(0), s32(700), bytes(7) + b'\x22',
                     text('Liberation Sans'), s32(255), text('caption'), s32(0), s32(0), s32(2),
                     s32(2), s32(1), text(name), text('')])
for kind in ('trx', 'sch', 'ann'):
    os.makedirs(os.path.join(base, kind), exist_ok=True)
def write(kind, name, data):
    with open(os.path.join(base, kind, name + '.' + kind), 'wb') as f:
        f.write(data)
for i in range(records):
    write('ann', 'Stamp%05d' % i, annotation('Stamp%05d' % i))
    # Looked up in another letter case than stored, as a hand-edited file may have it.
    write('trx', 'Cam%05d' % i, transfer('Cam%05d' % i, 'STAMP%05d' % i))
    write('sch', 'Day%05d' % i, schedule('Day%05d' % i, 'cam%05d' % i))
for i in range(missing):
    write('sch', 'Lost%05d' % i, schedule('Lost%05d' % i, 'Gone'))
PY
}

make_base "$work/r1000" 1000 0
make_base "$work/r3000" 3000 0
make_base "$work/lost" 0 10000
[ "$("$cli" list --home "$work/r3000" | grep -c '^Transfer: ')" = 3000 ] ||
    { echo "not every transfer was listed" >&2; exit 1; }

source "$root/bench/timing.sh"

: > "$work/a"
: > "$work/b"
: > "$work/c"
"$cli" list --home "$work/lost" > /dev/null 2>&1  # warm the caches
for ((i = 0; i < runs; i++)); do
    time_ms "$cli" list --home "$work/r1000" >> "$work/a"
    time_ms "$cli" list --home "$work/r3000" >> "$work/b"
    time_ms "$cli" list --home "$work/lost" >> "$work/c"
done
a=$(median < "$work/a")
b=$(median < "$work/b")
c=$(median < "$work/c")
ratio=$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", b / a }')
printf 'list, 1000 of each kind:  %s ms\nlist, 3000 of each kind:  %s ms\nratio: %s\n' "$a" "$b" "$ratio"
printf 'list, 10000 schedules without their transfer: %s ms\n' "$c"
awk -v r="$ratio" -v c="$c" 'BEGIN { exit !(r <= 3.5 && c < 1000) }' ||
    { echo "too slow: the ratio must be at most 3.5 and 10000 schedules under 1000 ms" >&2; exit 1; }
