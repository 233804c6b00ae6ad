#!/usr/bin/env bash
# Installs the Debian packages of the lists named (build: scripts/packages-build.txt, test:
# scripts/packages-test.txt) that are missing. Runs apt-get as root, through sudo when started by
# another user. Nothing the install brings may start or stay enabled as a system service: a
# policy-rc.d refuses every start during the install, and every unit the install enabled is
# disabled again (the tests start their own servers on 127.0.0.1).
# Usage: scripts/install-deps.sh build [test]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
[ $# -gt 0 ] || set -- build

wanted=()
for list in "$@"; do
    file="$here/packages-$list.txt"
    [ -f "$file" ] || { echo "install-deps: no package list $file" >&2; exit 2; }
    mapfile -t -O "${#wanted[@]}" wanted < <(sed -e 's/#.*//' -e 's/\s//g' "$file" | grep -v '^$')
done
missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages present ($*)"
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

# The units that are enabled now, and the init scripts started at boot that the install brought
# (scripts already there may get their links renumbered by the install), one a line.
old_scripts="$(ls /etc/init.d 2>/dev/null || true)"
enabled_services() {
    {
        { find /etc/systemd/system -path '*.wants/*' -o -path '*.requires/*' 2>/dev/null || true; } \
            | sed 's|.*/||' | sort -u
        { find /etc/rc2.d /etc/rc3.d /etc/rc4.d /etc/rc5.d -name 'S*' 2>/dev/null || true; } \
            | sed 's|.*/S[0-9]*||' | sort -u | { grep -vxF -e "$old_scripts" -e '' || true; } \
            | sed 's/^/init.d:/'
    } | LC_ALL=C sort -u
}

policy=/usr/sbin/policy-rc.d
saved_policy=""
restore_policy() {
    "${as_root[@]}" rm -f "$policy"
    if [ -n "$saved_policy" ]; then "${as_root[@]}" mv "$saved_policy" "$policy"; fi
}
if [ -e "$policy" ]; then
    saved_policy="$policy.install-deps.$$"
    "${as_root[@]}" mv "$policy" "$saved_policy"
fi
trap restore_policy EXIT
printf '#!/bin/sh\n# install-deps: no service starts during the install\nexit 101\n' \
    | "${as_root[@]}" tee "$policy" > /dev/null
"${as_root[@]}" chmod 755 "$policy"

before="$(enabled_services)"
echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
after="$(enabled_services)"

mapfile -t added < <(LC_ALL=C comm -13 <(echo "$before") <(echo "$after") | grep -v '^$' || true)
for unit in "${added[@]}"; do
    case "$unit" in
        init.d:*) "${as_root[@]}" update-rc.d "${unit#init.d:}" disable > /dev/null 2>&1 || true ;;
        *)
            if command -v systemctl > /dev/null; then
                "${as_root[@]}" systemctl disable --quiet "$unit" 2>/dev/null \
                    || "${as_root[@]}" deb-systemd-helper disable "$unit"
            else
                "${as_root[@]}" deb-systemd-helper disable "$unit"
            fi
            ;;
    esac
    echo "install-deps: disabled $unit, which the install enabled"
done
left="$(LC_ALL=C comm -13 <(echo "$before") <(enabled_services) | grep -v '^$' || true)"
if [ -n "$left" ]; then
    echo "install-deps: still enabled after the install: $left" >&2
    exit 1
fi
