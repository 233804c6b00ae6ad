#!/usr/bin/env bash
# Tries the Debian package in a fresh Debian 12 root made by mmdebstrap from Debian's archive:
# apt installs it with its dependencies, tessivo-cli --help runs from the installed path, the
# desktop entry and the metainfo pass their validators, and the program named by the desktop
# entry starts (under Xvfb), performing the first-start installation for a new user.
# Usage (as root): scripts/check-deb.sh build-deb/tessivo_VERSION_ARCH.deb [ROOT_DIR]
set -euo pipefail
deb="$(realpath "$1")"
root="${2:-$(mktemp -d /tmp/tessivo-deb-root.XXXXXX)}"
mounted=()
cleanup() {
    for m in "${mounted[@]}"; do umount -l "$m" 2>/dev/null || true; done
}
trap cleanup EXIT

if [ ! -x "$root/usr/bin/apt-get" ]; then
    mmdebstrap --variant=apt bookworm "$root" http://deb.debian.org/debian
fi
for fs in proc sys dev; do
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
echo "check-deb: ok"
