#!/usr/bin/env bash
# tessivo-cli list on a base folder of transfers, schedules and annotations: the records in list
# order as start-up loads them, the load messages on standard error, the current names, and what
# one schedule evaluation makes of the active schedule.
set -euo pipefail
cli="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" TZ=UTC LC_ALL=C
unset XDG_CONFIG_HOME XDG_DATA_HOME TESSIVO_HOME
mkdir -p "$HOME"

fail() { echo "FAIL: $*" >&2; exit 1; }

byte() { printf "\\x$(printf %02x $(($1 & 255)))"; }
s32() { byte "$1"; byte $(($1 >> 8)); byte $(($1 >> 16)); byte $(($1 >> 24)); }
str() { byte ${#1}; printf '%s' "$1"; }

"$cli" install > /dev/null
conf="$HOME/.config/Brenlo/Tessivo.conf"
sed -i -e 's/^Current%20Transfer=.*/Current%20Transfer=b/' \
       -e 's/^Current%20Schedule=.*/Current%20Schedule=DAY/' \
       -e 's/^Current%20Annotation=.*/Current%20Annotation=stamp/' "$conf"

base="$work/base"
mkdir -p "$base/trx" "$base/sch" "$base/ann"
# name, annotation, host, user, password, remote folder and file, reserved, counter, maximum,
# local folder and file, reserved, counter, maximum, save password, annotate, save locally
{ str B; str STAMP; str ftp.example; str cam; printf '\x02\x0b\x13'; str pub; str cam.jpg; str ''
  s32 1; s32 5; str /var/img; str keep.png; str ''; s32 0; s32 0; s32 1; s32 1; s32 0
} > "$base/trx/b.trx"
{ str a; str Gone; str h; str u; str ''; str ''; str a.bmp; str ''; s32 0; s32 0
  str ''; str ''; str ''; s32 0; s32 0; s32 0; s32 1; s32 0
} > "$base/trx/a.trx"
printf '\x04Tr' > "$base/trx/bad.trx"
# start, stop, Monday to Sunday, hours, minutes, seconds, name, reserved, transfer
{ s32 0; s32 32700; s32 1; s32 0; s32 0; s32 0; s32 0; s32 1; s32 1; s32 0; s32 2; s32 0
  str Day; str ''; str b
} > "$base/sch/Day.sch"
{ s32 3600; s32 7200; s32 0; s32 0; s32 0; s32 0; s32 1; s32 0; s32 0; s32 1; s32 0; s32 0
  str Lost; str ''; str Nope
} > "$base/sch/Lost.sch"
cp "$base/sch/Lost.sch" "$work/Lost.sch"
# font numbers and bytes, face, colour, caption, positions, format, name, logo
{ s32 -16; s32 0; s32 0; s32 0; s32 700; printf '\x00\x00\x00\x00\x00\x00\x00\x22'
  str 'Liberation Sans'; s32 255; str Hello; s32 1; s32 2; s32 0; s32 2; s32 3; str Stamp
  str /logo.bmp
} > "$base/ann/Stamp.ann"

"$cli" list --home "$base" > "$work/out.txt" 2> "$work/err.txt" || fail "list failed"
cat > "$work/expected.txt" <<END
Transfer: a
m_bSavePassword: 0
m_bSaveLocally: 0
m_bAnnotate: 0
m_strRemoteFile: a.bmp
m_strRemoteDir: 
m_strReserved1: 
m_nRemoteCounter: 0
m_strLocalFile: 
m_strLocalDir: 
m_strReserved2: 
m_nLocalCounter: 0
m_strPassword: length 0
m_strUser: u
m_strName: a
m_strHost: h
m_strAnnotation: None
m_nRemoteMax: 0
m_nLocalMax: 0
Transfer: B
m_bSavePassword: 1
m_bSaveLocally: 0
m_bAnnotate: 1
m_strRemoteFile: cam.jpg
m_strRemoteDir: pub
m_strReserved1: 
m_nRemoteCounter: 1
m_strLocalFile: keep.png
m_strLocalDir: /var/img
m_strReserved2: 
m_nLocalCounter: 0
m_strPassword: length 2
m_strUser: cam
m_strName: B
m_strHost: ftp.example
m_strAnnotation: STAMP
m_nRemoteMax: 5
m_nLocalMax: 0
Schedule: Day
Day	b	12:00 AM	9:05 AM	0 hr 2 min 0 sec	Mo Sa Su 
active: 1
Schedule: Lost
Lost	None	1:00 AM	2:00 AM	1 hr 0 min 0 sec	Fr 
active: 0
Annotation: Stamp
m_crText: 0x000000FF
lfHeight: -16
lfWidth: 0
lfEscapement: 0
lfOrientation: 0
lfWeight: 700
lfItalic: 0
lfUnderline: 0
lfStrikeOut: 0
lfCharSet: 0
lfOutPrecision: 0
lfClipPrecision: 0
lfQuality: 0
lfPitchAndFamily: 34
lfFaceName: Liberation Sans
m_strCaption: Hello
m_nCaptionH: 1
m_nCaptionV: 2
m_nStampH: 0
m_nStampV: 2
m_nStampFormat: 3
m_strName: Stamp
m_strLogo: /logo.bmp
Would store: $base/sch/Lost.sch
Current Transfer: B
Current Annotation: Stamp
Current Schedule: Day
END
head -n -2 "$work/out.txt" > "$work/records.txt"
diff -u "$work/expected.txt" "$work/records.txt" || fail "unexpected listing"

# Day sends every two minutes from midnight to 9:05 AM on Mondays, Saturdays and Sundays: the
# next send lies in such a window, where the timer points from the moment of the evaluation.
after=$(date +%s)
next="$(tail -n 2 "$work/out.txt" | head -n 1)"
timer="$(tail -n 1 "$work/out.txt")"
echo "$next" | grep -Eq '^Next Send Time: (Mon|Sat|Sun), ((12|[1-8]):[0-5][02468]|9:0[024]):00 AM$' ||
    fail "next send outside the schedule: $next"
ms="$(echo "$timer" | sed -n 's/^Timer: \([1-9][0-9]*\) ms$/\1/p')"
[ -n "$ms" ] && [ $((ms % 1000)) -eq 0 ] || fail "unexpected timer: $timer"
found=0
for back in 0 1 2 3 4 5; do
    at=$((after - back + ms / 1000))
    [ "$next" = "Next Send Time: $(date -u -d "@$at" '+%a, %-I:%M:%S %p')" ] && found=1
done
[ $found = 1 ] || fail "the timer ($timer) does not point at the next send ($next)"
[ "$(cat "$work/err.txt")" = "Could not load the transfer's file:  $base/trx/bad.trx" ] ||
    fail "unexpected messages: $(cat "$work/err.txt")"
cmp -s "$base/sch/Lost.sch" "$work/Lost.sch" || fail "list wrote the schedule without its transfer"

# The base folder from the environment; no records and no current names.
TESSIVO_HOME="$work/empty" "$cli" list > "$work/empty.txt" 2> "$work/empty-err.txt" ||
    fail "list on an empty base folder failed"
printf 'Current Transfer: \nCurrent Annotation: \nCurrent Schedule: \nNext Send Time: No Active Schedules\nTimer: none\n' |
    cmp -s - "$work/empty.txt" ||
    fail "empty listing: $(cat "$work/empty.txt")"
# Listing changes nothing: no base folder is made, and a running program's log stays as it is.
[ ! -e "$work/empty" ] || fail "list made the base folder"
echo "earlier lines" > "$base/Tessivo.log"
"$cli" list --home "$base" > /dev/null 2>&1 || fail "second listing failed"
[ "$(cat "$base/Tessivo.log")" = "earlier lines" ] || fail "list wrote the activity log"
[ ! -e "$base/Help" ] || fail "list made the help folder"

# Names are printed with their control bytes shown, so no name can forge a line or steer the
# terminal; a folder that start-up would change is left as it is.
odd="$work/odd"
mkdir -p "$odd/trx" "$odd/sch" "$odd/ann"
{ str "$(printf 'x\nTransfer: fake\033[2J')"; str None; str h; str u; str ''; str ''; str a.bmp
  str ''; s32 0; s32 0; str ''; str ''; str ''; s32 0; s32 0; s32 0; s32 0; s32 0
} > "$odd/trx/odd.trx"
{ str good; str None; str h; str u; str ''; str ''; str a.bmp; str ''; s32 0; s32 0
  str ''; str ''; str ''; s32 0; s32 0; s32 0; s32 0; s32 0
} > "$odd/trx/good.trx"
# A valid "Daily", and a hand-made copy that names it in small letters with a missing transfer.
{ s32 0; s32 3600; s32 1; s32 1; s32 1; s32 1; s32 1; s32 1; s32 1; s32 0; s32 5; s32 0
  str Daily; str ''; str good
} > "$odd/sch/Daily.sch"
{ s32 0; s32 3600; s32 1; s32 1; s32 1; s32 1; s32 1; s32 1; s32 1; s32 0; s32 5; s32 0
  str daily; str ''; str missing
} > "$odd/sch/zz-import.sch"
# Latin-1 names: two transfers one byte apart, the current one named in the settings as bytes.
for name in "$(printf 'caf\xe9')" "$(printf 'caf\xe8')"; do
    { str "$name"; str None; str h; str u; str ''; str ''; str a.bmp; str ''; s32 0; s32 0
      str ''; str ''; str ''; s32 0; s32 0; s32 0; s32 0; s32 0
    } > "$odd/trx/$name.trx"
done
sed -i -e 's/^Current%20Transfer=.*/Current%20Transfer=@ByteArray(CAF\\xe9)/' "$conf"
printf '\x09x' > "$odd/trx/bad$(printf '\033').trx"
(cd "$odd" && find . -type f -exec md5sum {} + | sort) > "$work/odd-before.txt"
for run in 1 2; do
    "$cli" list --home "$odd" > "$work/odd.txt" 2> "$work/odd-err.txt" || fail "list on odd names failed"
done
grep -qxF 'Transfer: x\x0ATransfer: fake\x1B[2J' "$work/odd.txt" || fail "control bytes printed raw"
[ "$(grep -c '^Transfer: ' "$work/odd.txt")" = 4 ] || fail "a name forged a line: $(cat "$work/odd.txt")"
grep -qx "$(printf 'Transfer: caf\xe8')" "$work/odd.txt" && grep -qx "$(printf 'Transfer: caf\xe9')" "$work/odd.txt" ||
    fail "the Latin-1 names were not listed as they are"
grep -qx "$(printf 'Current Transfer: caf\xe9')" "$work/odd.txt" || fail "the current Latin-1 name was not found"
grep -qx 'Schedule: Daily' "$work/odd.txt" && grep -qx 'Schedule: daily' "$work/odd.txt" ||
    fail "both schedules should be listed"
grep -qxF "Would store: $odd/sch/zz-import.sch" "$work/odd.txt" || fail "what start-up would store"
[ "$(cat "$work/odd-err.txt")" = "Could not load the transfer's file:  $odd/trx/bad\x1B.trx" ] ||
    fail "unexpected messages: $(cat -v "$work/odd-err.txt")"
(cd "$odd" && find . -type f -exec md5sum {} + | sort) | diff -u "$work/odd-before.txt" - ||
    fail "list changed the folder"

"$cli" list --help | grep -q -- "--home DIR" || fail "list --help"
if "$cli" list --home "$work/no-such-folder" > /dev/null 2> "$work/missing-err.txt"; then
    fail "a base folder that does not exist was accepted"
fi
grep -q "no-such-folder" "$work/missing-err.txt" || fail "no message for a missing base folder"
if "$cli" list --home 2> /dev/null; then fail "--home without a folder was accepted"; fi
if "$cli" list extra 2> /dev/null; then fail "an extra argument was accepted"; fi
echo "list test: ok"
