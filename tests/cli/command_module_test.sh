#!/usr/bin/env bash
# tessivo-cli without its command module beside it: the image commands still work, the others
# fail with the reason, and help still lists what can run.
set -euo pipefail
cli="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cp "$cli" "$work/tessivo-cli"
alone="$work/tessivo-cli"
# A 2 x 1 24-bit BMP: 14-byte file header, 40-byte header, one padded row.
printf 'BM\x3e\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x02\x00\x00\x00\x01\x00\x00\x00\x01\x00\x18\x00\x00\x00\x00\x00\x08\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00' > "$work/in.bmp"

"$alone" convert "$work/in.bmp" "$work/out.png" || fail "convert needs the module"
"$alone" info "$work/out.png" | grep -qx 'width: 2' || fail "info needs the module"

if "$alone" list > /dev/null 2> "$work/err.txt"; then
    fail "list ran without the module"
fi
grep -q 'cannot load .*tessivo-cli-commands.so' "$work/err.txt" || fail "no reason given: $(cat "$work/err.txt")"

"$alone" --help > "$work/help.txt" 2> /dev/null || fail "help failed"
grep -q '^  convert ' "$work/help.txt" || fail "help lost the image commands"

# Help lists the module's commands from the program itself: a module that cannot even be loaded
# does not stop it.
echo 'not a module' > "$work/tessivo-cli-commands.so"
"$alone" --help > "$work/help.txt" || fail "help loaded the module"
grep -q '^  list ' "$work/help.txt" || fail "help without loading the module lost its commands"
if "$alone" list > /dev/null 2>&1; then
    fail "a broken module ran"
fi

# The capture commands' modules bring GStreamer (and snap's Qt) but nothing that reaches a
# server: libcurl and its libraries would be loaded at every snap for nothing.
for module in tessivo-cli-capture.so tessivo-cli-snap.so; do
    needed="$(ldd "$(dirname "$cli")/$module")" || fail "$module cannot be inspected"
    if grep -q 'libcurl' <<< "$needed"; then
        fail "$module loads libcurl"
    fi
done

# With the module, the same program has every command.
"$cli" --help | grep -q '^  list ' || fail "the module's commands are missing from help"
echo "command module: ok"
