#!/usr/bin/env bash
# tessivo-cli grab from the test pattern: a BMP file for .DIB and .bmp with the asked size, JPEG
# and PNG through the image writers, and clear failures that leave no file.
set -euo pipefail
cli="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export TESSIVO_TEST_PATTERN=1

# Little-endian u32 at an offset of a file.
u32() { od -An -tu4 -j "$2" -N 4 "$1" | tr -d ' '; }

"$cli" grab "$work/default.DIB" > "$work/out.txt" || fail "grab failed"
[ "$(cat "$work/out.txt")" = "$work/default.DIB: 320 x 240, 24-bit" ] || fail "$(cat "$work/out.txt")"
[ "$(head -c 2 "$work/default.DIB")" = "BM" ] || fail "no BM file header"
[ "$(u32 "$work/default.DIB" 18)" = 320 ] && [ "$(u32 "$work/default.DIB" 22)" = 240 ] ||
    fail "header size"
[ "$(stat -c %s "$work/default.DIB")" = $((54 + 320 * 240 * 3)) ] || fail "file size"

"$cli" grab --driver 0 --size 640x480 "$work/big.bmp" > /dev/null || fail "grab --size failed"
[ "$(u32 "$work/big.bmp" 18)" = 640 ] && [ "$(u32 "$work/big.bmp" 22)" = 480 ] || fail "640x480"

"$cli" grab --size 160x120 "$work/shot.jpg" > /dev/null || fail "grab to JPEG failed"
djpeg -pnm -outfile "$work/shot.ppm" "$work/shot.jpg" || fail "JPEG does not decode"
[ "$(head -c 11 "$work/shot.ppm")" = "$(printf 'P6\n160 120')" ] || fail "JPEG size"
"$cli" grab --size 160x120 "$work/shot.png" > /dev/null || fail "grab to PNG failed"
[ "$(head -c 4 "$work/shot.png" | tail -c 3)" = "PNG" ] || fail "PNG signature"

expect_failure() {
    local message="$1"
    shift
    if "$cli" grab "$@" 2> "$work/err.txt" > /dev/null; then fail "accepted: $*"; fi
    grep -qF -- "$message" "$work/err.txt" || fail "'$*': $(cat "$work/err.txt")"
}
expect_failure "There is no capture driver 10." --driver 10 "$work/none.DIB"
expect_failure "--size takes WIDTHxHEIGHT" --size 640 "$work/none.DIB"
expect_failure "is not possible" --size 0x480 "$work/none.DIB"
expect_failure "must end in .DIB, .bmp, .jpg, .png or .gif" "$work/none.txt"
expect_failure "no output file given" --driver 0
expect_failure "could not be written to $work/missing/x.DIB" "$work/missing/x.DIB"
[ ! -e "$work/none.DIB" ] && [ ! -e "$work/none.txt" ] || fail "a failed grab left a file"

"$cli" grab --help | grep -q -- "--size WxH" || fail "grab --help"
echo "grab test: ok"
