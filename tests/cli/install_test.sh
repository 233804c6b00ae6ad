#!/usr/bin/env bash
# tessivo-cli install on a fresh home: the ten values, the base folder with its help pages, and a
# second run that changes nothing.
set -euo pipefail
cli="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME TESSIVO_HOME
mkdir -p "$HOME"

fail() { echo "FAIL: $*" >&2; exit 1; }

"$cli" install > "$work/first.txt"
conf="$HOME/.config/Brenlo/Tessivo.conf"
[ -f "$conf" ] || fail "no settings file at $conf"
for value in 'Use%20RAS=0' 'RAS%20Entry%20Name=' 'Current%20Transfer=' \
             'Current%20Schedule=New Install' 'Current%20Annotation=' 'Keep%20Log%20File=1' \
             'Log%20File%20Size=1' 'Toolbar%20Style=1' 'Button%20Style=0' 'Video%20Position=0'; do
    grep -qxF "$value" "$conf" || fail "settings lack '$value'"
done
[ "$(grep -c '=' "$conf")" -eq 10 ] || fail "expected ten values"
base="$HOME/.local/share/Brenlo/Tessivo"
[ -d "$base" ] || fail "no base folder"
[ -s "$base/Help/index.htm" ] || fail "no help index"

cp "$conf" "$work/before.conf"
"$cli" install > "$work/second.txt"
cmp -s "$conf" "$work/before.conf" || fail "a second install changed the settings"
grep -q "nothing changed" "$work/second.txt" || fail "second run did not say it changed nothing"

# With no home and no XDG folders there is no place for the user's files: refused, and nothing
# lands in the root folder.
for place in /.config/Brenlo /.local/share/Brenlo; do
    [ ! -e "$place" ] || fail "$place exists before the test"
done
if env -u HOME -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u TESSIVO_HOME "$cli" install \
    > /dev/null 2> "$work/nohome.txt"; then
    fail "install without a home succeeded"
fi
grep -q "No settings folder" "$work/nohome.txt" || fail "no settings message: $(cat "$work/nohome.txt")"
grep -q "No base folder" "$work/nohome.txt" || fail "no base folder message"
for place in /.config/Brenlo /.local/share/Brenlo; do
    [ ! -e "$place" ] || fail "install wrote $place"
done
# XDG folders alone are enough.
env -u HOME XDG_CONFIG_HOME="$work/xdg-config" XDG_DATA_HOME="$work/xdg-data" "$cli" install \
    > /dev/null || fail "install with XDG folders only"
[ -f "$work/xdg-config/Brenlo/Tessivo.conf" ] || fail "no settings under XDG_CONFIG_HOME"
[ -d "$work/xdg-data/Brenlo/Tessivo/Help" ] || fail "no base folder under XDG_DATA_HOME"

"$cli" --help > /dev/null || fail "--help failed"
"$cli" install --help | grep -q "Running it again" || fail "install --help"
if "$cli" no-such-command 2> /dev/null; then fail "an unknown command succeeded"; fi
if "$cli" install extra 2> /dev/null; then fail "an extra argument was accepted"; fi
echo "install test: ok"
