#!/usr/bin/env bash
# tessivo-cli snap on the test pattern without a display: the file named by OUT or by the
# transfer, annotated by the transfer's annotation or the one asked for, and clear failures that
# write nothing.
set -euo pipefail
cli="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# GStreamer's plugin registry and fontconfig's cache stay the user's own: building them afresh
# for a new home is slow and not what is tested here.
export XDG_CACHE_HOME="${XDG_CACHE_HOME:-$HOME/.cache}"
export HOME="$work/user"
unset XDG_CONFIG_HOME XDG_DATA_HOME TESSIVO_HOME TESSIVO_TEST_PATTERN DISPLAY WAYLAND_DISPLAY \
    QT_QPA_PLATFORM
mkdir -p "$HOME"

byte() { printf "\\x$(printf %02x $(($1 & 255)))"; }
s32() { byte "$1"; byte $(($1 >> 8)); byte $(($1 >> 16)); byte $(($1 >> 24)); }
str() { byte ${#1}; printf '%s' "$1"; }

base="$work/base"
mkdir -p "$base/trx" "$base/ann" "$base/sch" "$work/pics"
# font numbers and bytes, face, colour (red), caption, top-left, format 9, name, logo
{ s32 -24; s32 0; s32 0; s32 0; s32 700; printf '\x00\x00\x00\x00\x00\x00\x00\x22'
  str Arial; s32 255; str 'Front door'; s32 0; s32 0; s32 0; s32 0; s32 9; str Door; str ''
} > "$base/ann/Door.ann"
# name, annotation, host, user, password, remote folder and file, reserved, counter, maximum,
# local folder and file, reserved, counter, maximum, save password, annotate, save locally
transfer() {
    { str "$1"; str "$2"; str h; str u; str ''; str ''; str r.jpg; str ''; s32 0; s32 0
      str "$work/pics"; str "$3"; str ''; s32 0; s32 0; s32 0; s32 "$4"; s32 "$5"
    } > "$base/trx/$1.trx"
}
transfer Local Door shot.PNG 1 1
transfer Mixed Door shot.Png 0 1
transfer Base Door unused.bmp 0 0
transfer Gone Lost shot.bmp 1 1

# Decodes a JPEG and prints "width height" and whether its top-left corner holds red text.
inspect() {
    djpeg -pnm -outfile "$work/p.ppm" "$1" || fail "$1 does not decode"
    python3 - "$work/p.ppm" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(b'\n', 3)
w, h = map(int, parts[1].split())
pix = parts[3]
red = sum(1 for y in range(4, 30) for x in range(4, 150)
          if pix[3 * (y * w + x)] > 150 and pix[3 * (y * w + x) + 1] < 90)
print(w, h, 'red' if red > 40 else 'plain')
PY
}

out="$("$cli" snap --test-pattern --home "$base" --annotation door "$work/a.jpg")" ||
    fail "snap with an annotation failed"
[ "$out" = "$work/a.jpg" ] || fail "printed '$out'"
[ "$(inspect "$work/a.jpg")" = "320 240 red" ] || fail "annotated: $(inspect "$work/a.jpg")"

"$cli" snap --test-pattern --home "$base" --size 640x480 "$work/b.jpg" > /dev/null ||
    fail "snap --size failed"
[ "$(inspect "$work/b.jpg")" = "640 480 plain" ] || fail "plain: $(inspect "$work/b.jpg")"

# The transfer's local file, in its own letters; the annotation is the transfer's.
out="$("$cli" snap --test-pattern --home "$base" --transfer local)" || fail "snap --transfer"
[ "$out" = "$work/pics/shot.PNG" ] || fail "printed '$out'"
[ "$(head -c 4 "$work/pics/shot.PNG" | tail -c 3)" = PNG ] || fail "not a PNG file"

# Not saved locally: image.jpg in the base folder, as JPEG.
out="$("$cli" snap --test-pattern --home "$base" --transfer Base)" || fail "snap --transfer Base"
[ "$out" = "$base/image.jpg" ] || fail "printed '$out'"
[ "$(inspect "$base/image.jpg")" = "320 240 plain" ] || fail "image.jpg"

# An annotation that no longer exists: the frame is saved without one.
"$cli" snap --test-pattern --home "$base" --transfer Gone > /dev/null || fail "snap --transfer Gone"
[ "$(head -c 2 "$work/pics/shot.bmp")" = BM ] || fail "shot.bmp"

# The current transfer when none is named.
"$cli" install > /dev/null
sed -i -e 's/^Current%20Transfer=.*/Current%20Transfer=Local/' "$HOME/.config/Brenlo/Tessivo.conf"
rm "$work/pics/shot.PNG"
"$cli" snap --test-pattern --home "$base" > /dev/null || fail "snap with the current transfer"
[ -f "$work/pics/shot.PNG" ] || fail "the current transfer's file"

expect_failure() {
    local message="$1"
    shift
    if "$cli" snap --test-pattern "$@" 2> "$work/err.txt" > "$work/out.txt"; then
        fail "accepted: $*"
    fi
    grep -qF -- "$message" "$work/err.txt" || fail "'$*': $(cat "$work/err.txt")"
    [ ! -s "$work/out.txt" ] || fail "'$*' printed a path"
}
expect_failure "the name must end in jpg, gif, bmp or png" --home "$base" --transfer Mixed
expect_failure "the name must end in jpg, gif, bmp or png" --home "$base" "$work/none.Jpg"
expect_failure "there is no annotation named 'Nope'" --home "$base" --annotation Nope "$work/none.jpg"
expect_failure "there is no transfer named 'Nope'" --home "$base" --transfer Nope
expect_failure "is not a folder" --home "$work/missing" "$work/none.jpg"
expect_failure "There is no capture driver 3." --home "$base" --driver 3 "$work/none.jpg"
expect_failure "could not be written" --home "$base" "$work/missing/none.jpg"
[ -z "$(find "$work" -name 'none*' -o -name 'shot.Png')" ] || fail "a failed snap left a file"

"$cli" snap --help | grep -q -- "--annotation NAME" || fail "snap --help"
echo "snap test: ok"
