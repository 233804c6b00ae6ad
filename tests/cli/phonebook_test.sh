#!/usr/bin/env bash
# tessivo-cli phonebook on a peers folder: the entries one a line in name order, backups and
# hidden files left out; a folder that cannot be read fails; the scripted service's entries.
set -euo pipefail
cli="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
unset TESSIVO_DIAL_SCRIPT

fail() { echo "FAIL: $*" >&2; exit 1; }

peers="$work/peers"
mkdir -p "$peers/folder"
for name in office Zeta alpha Home .hidden office~ office.bak provider.dpkg-old '#isp#' \
            'my isp' -detach; do
    printf '/dev/ttyS0\n' > "$peers/$name"
done
ln -s "$peers/office" "$peers/linked"

TESSIVO_PPP_PEERS="$peers" "$cli" phonebook > "$work/out.txt" || fail "phonebook failed"
printf 'alpha\nHome\nlinked\nmy isp\noffice\nZeta\n' | diff -u - "$work/out.txt" ||
    fail "unexpected entries"

mkdir "$work/empty"
TESSIVO_PPP_PEERS="$work/empty" "$cli" phonebook > "$work/empty.txt" || fail "empty folder failed"
[ ! -s "$work/empty.txt" ] || fail "entries from an empty folder"

if TESSIVO_PPP_PEERS="$work/missing" "$cli" phonebook > /dev/null 2> "$work/err.txt"; then
    fail "a missing peers folder was accepted"
fi
grep -qF "$work/missing" "$work/err.txt" || fail "the message does not name the folder"
grep -q "Debian package ppp" "$work/err.txt" || fail "no hint for a missing folder"
# A folder its user may not read, as Debian's /etc/ppp/peers is to users outside dip (root
# reads any folder).
if [ "$(id -u)" -ne 0 ]; then
    mkdir -m 0000 "$work/closed"
    if TESSIVO_PPP_PEERS="$work/closed" "$cli" phonebook > /dev/null 2> "$work/closed.txt"; then
        fail "an unreadable peers folder was accepted"
    fi
    grep -qF "sudo adduser \$USER $(id -gn)" "$work/closed.txt" || fail "no hint for the group"
fi

printf 'entry Second\nentry First\n' > "$work/dial.txt"
[ "$(TESSIVO_DIAL_SCRIPT="$work/dial.txt" "$cli" phonebook)" = "$(printf 'Second\nFirst')" ] ||
    fail "scripted phonebook"

"$cli" phonebook --help | grep -q "TESSIVO_PPP_PEERS" || fail "phonebook --help"
if "$cli" phonebook extra 2> /dev/null; then fail "an extra argument was accepted"; fi
echo "phonebook test: ok"
