#!/usr/bin/env bash
# tessivo-cli convert and info on real files: every format pair converts, the result reads back
# with the expected description, and failures exit 1 with a message and write nothing.
set -euo pipefail
cli="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

convert -size 40x30 gradient:red-blue -depth 8 "$work/src.png"

"$cli" convert "$work/src.png" "$work/a.bmp" || fail "png to bmp"
"$cli" convert "$work/a.bmp" "$work/a.jpg" || fail "bmp to jpg"
"$cli" convert "$work/a.jpg" "$work/A.PNG" || fail "jpg to PNG"
"$cli" convert "$work/A.PNG" "$work/a.dib" || fail "PNG to dib"
for f in a.bmp a.jpg A.PNG a.dib; do
    [ "$(identify -format '%w %h' "$work/$f")" = "40 30" ] ||
        fail "$f is not 40 x 30"
done
[ "$(identify -format '%m' "$work/a.jpg")" = JPEG ] || fail "a.jpg is not a JPEG file"
[ "$(identify -format '%m' "$work/A.PNG")" = PNG ] || fail "A.PNG is not a PNG file"

"$cli" info "$work/a.jpg" > "$work/info.txt"
cat > "$work/expected.txt" <<END
format: JPG
width: 40
height: 30
bit count: 24
colours: 0
header size: 40
END
diff -u "$work/expected.txt" "$work/info.txt" || fail "info of a.jpg"

# A 24-bit image saved as GIF is reduced to 8 bits.
"$cli" convert "$work/a.bmp" "$work/a.gif" || fail "bmp to gif"
[ "$(head -c 6 "$work/a.gif")" = GIF89a ] || fail "a.gif is not GIF89a"
"$cli" info "$work/a.gif" > "$work/info.txt"
grep -qx 'bit count: 8' "$work/info.txt" || fail "a.gif bit count"

convert "$work/src.png" -colors 16 -type palette -compress none "bmp3:$work/p.bmp"
"$cli" info "$work/p.bmp" > "$work/info.txt"
grep -qx 'format: BMP' "$work/info.txt" || fail "p.bmp format"
grep -qx 'bit count: 4' "$work/info.txt" || fail "p.bmp bit count"
grep -qx 'colours: 16' "$work/info.txt" || fail "p.bmp colours"

# Nothing written: unknown type, missing input, damaged input, a folder that does not exist.
expect_failure() {
    local out="$1"; shift
    if timeout 20 "$cli" "$@" > /dev/null 2> "$work/err.txt"; then fail "'$*' succeeded"; fi
    [ -s "$work/err.txt" ] || fail "'$*' gave no message"
    [ -z "$out" ] || [ ! -e "$out" ] || fail "'$*' wrote $out"
}
expect_failure "$work/a.jpeg" convert "$work/a.bmp" "$work/a.jpeg"
grep -q 'nothing written' "$work/err.txt" || fail "no 'nothing written' message"
expect_failure "$work/b.png" convert "$work/missing.bmp" "$work/b.png"
# Into a GIF file a 24-bit BMP file is reduced as it is read: one cut short still converts, its
# missing rows black; one cut in its header, or none at all, is not read.
head -c 2000 "$work/a.bmp" > "$work/short.bmp"
"$cli" convert "$work/short.bmp" "$work/short.gif" || fail "short bmp to gif"
"$cli" info "$work/short.gif" > "$work/info.txt"
grep -qx 'height: 30' "$work/info.txt" || fail "short.gif height"
head -c 40 "$work/a.bmp" > "$work/cut.bmp"
for input in cut.bmp missing.bmp; do
    expect_failure "$work/c.gif" convert "$work/$input" "$work/c.gif"
    grep -q "cannot read $work/$input" "$work/err.txt" || fail "$input to gif: $(cat "$work/err.txt")"
done
head -c 100 "$work/a.jpg" > "$work/cut.jpg"
expect_failure "$work/c.png" convert "$work/cut.jpg" "$work/c.png"
expect_failure "" convert "$work/a.bmp" "$work/no/such/d.png"
expect_failure "" convert "$work/a.bmp"
expect_failure "" info "$work/cut.jpg"
expect_failure "" info "$work/a.txt"
# A FIFO or a folder is refused at once and said to be one (a reader would wait for ever).
mkfifo "$work/f.bmp"
mkdir "$work/folder.png"
for input in f.bmp folder.png; do
    for output in o.jpg o.gif; do
        expect_failure "$work/$output" convert "$work/$input" "$work/$output"
        grep -q 'not a regular file' "$work/err.txt" || fail "convert $input: $(cat "$work/err.txt")"
    done
    expect_failure "" info "$work/$input"
    grep -q 'not a regular file' "$work/err.txt" || fail "info $input: $(cat "$work/err.txt")"
done
rm "$work/f.bmp"
rmdir "$work/folder.png"
[ "$(ls -A "$work" | grep -c tmp)" = 0 ] || fail "temporary files left behind"
echo ok
