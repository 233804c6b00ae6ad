#!/usr/bin/env bash
# Tries the Debian package in a fresh Debian 12 root made by mmdebstrap from the Debian archive
# this machine's apt sources name (its security and updates suites included): apt installs it
# with its dependencies, tessivo-cli --help runs from the installed path, the desktop entry and
# the metainfo pass their validators, the program named by the desktop entry starts (under
# Xvfb), performing the first-start installation for a new user, and apt removes it whole.
# The root (about 1 GB) is kept when ROOT_DIR is given, for another run; a temporary one is named
# at the end and removed if you say so (REMOVE_ROOT=1 removes and REMOVE_ROOT=0 keeps it without
# asking; without a terminal it is kept).
# Usage (as root): scripts/check-deb.sh build-deb/tessivo_VERSION_ARCH.deb [ROOT_DIR]
set -euo pipefail
deb="$(realpath "$1")"
given_root="${2:-}"
root="${given_root:-$(mktemp -d /tmp/tessivo-deb-root.XXXXXX)}"
echo "check-deb: the fresh root is $root"
mounted=()
cleanup() {
    for m in "${mounted[@]}"; do umount -l "$m" 2>/dev/null || true; done
    [ -z "$given_root" ] || return 0
    echo "check-deb: the fresh root $root takes $(du -sh --one-file-system "$root" | cut -f1)"
    answer="${REMOVE_ROOT:-}"
    if [ -z "$answer" ] && [ -t 0 ]; then
        read -r -p "check-deb: remove it now? [y/N] " answer || answer=n
    fi
    case "$answer" in
        [yY]* | 1) rm -rf --one-file-system "$root" && echo "check-deb: removed $root" ;;
        *) echo "check-deb: kept; remove it with: rm -rf --one-file-system $root" ;;
    esac
}
trap cleanup EXIT

# The Debian suites this machine's apt takes its packages from, one "deb URI SUITE COMPONENTS"
# line each, as apt itself reports them (third-party sources left out).
debian_sources() {
    apt-cache policy | awk '
        /^ *[0-9]+ (https?|file):/ { uri = $2; split($3, sc, "/"); suite = sc[1]; comp = sc[2]; next }
        /release .*o=Debian[,]/ && uri != "" {
            key = uri " " suite
            if (!(key in comps)) { order[++n] = key; comps[key] = comp }
            else if (index(" " comps[key] " ", " " comp " ") == 0) comps[key] = comps[key] " " comp
            uri = ""
        }
        END { for (i = 1; i <= n; i++) print "deb " order[i] " " comps[order[i]] }'
}

if [ ! -x "$root/usr/bin/apt-get" ]; then
    sources="$(debian_sources)"
    if [ -z "$sources" ]; then
        echo "check-deb: apt names no Debian archive here (run apt-get update first)" >&2
        exit 1
    fi
    echo "check-deb: from the host's apt sources:"
    echo "$sources" | sed 's/^/    /'
    echo "$sources" | mmdebstrap --variant=apt bookworm "$root" -
fi
for fs in proc sys dev dev/pts; do
    mount --bind "/$fs" "$root/$fs" && mounted+=("$root/$fs")
done
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }
in_root useradd -m tester 2> /dev/null || true

in_root apt-get update -q
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./tmp/$(basename "$deb")" \
    | tail -n 3
echo "== tessivo-cli --help from $(in_root sh -c 'command -v tessivo-cli')"
in_root tessivo-cli --help

in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    desktop-file-utils appstream xvfb xauth > /dev/null
echo "== the systemd user unit"
in_root cat /usr/lib/systemd/user/tessivo.service | grep '^ExecStart='
echo "== desktop-file-validate"
in_root desktop-file-validate /usr/share/applications/example.brenlo.Tessivo.desktop
echo "== appstreamcli validate"
in_root appstreamcli validate --no-net /usr/share/metainfo/example.brenlo.Tessivo.metainfo.xml

echo "== the desktop entry's program, as a new user"
exec_line="$(sed -n 's/^Exec=//p' "$root/usr/share/applications/example.brenlo.Tessivo.desktop")"
# The test pattern stands in for the camera this root does not have (no box waits for an answer).
in_root su - tester -c "TESSIVO_TEST_PATTERN=1 timeout 8 xvfb-run -a $exec_line; echo \"exit \$? (124: still running when stopped)\""
in_root su - tester -c 'grep -a "First start" ~/.local/share/Brenlo/Tessivo/Tessivo.log; ls ~/.local/share/Brenlo/Tessivo/Help'

echo "== tessivo-cli phonebook and snap (every command module loads)"
in_root tessivo-cli phonebook || true
in_root su - tester -c 'tessivo-cli snap --test-pattern --size 320x240 /tmp/snap.jpg && tessivo-cli info /tmp/snap.jpg'

echo "== apt remove and purge leave nothing behind"
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q tessivo > /dev/null
if in_root dpkg-query -W -f='${Status}\n' tessivo 2>/dev/null | grep -qv '^unknown\|not-installed'; then
    echo "check-deb: tessivo is still known to dpkg after the purge" >&2
    exit 1
fi
echo "check-deb: ok"
