#!/usr/bin/env bash
# The systemd user unit that the installation puts in place runs the installed tessivo-cli,
# under whatever prefix it is installed, and systemd finds nothing wrong with it.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for prefix in /usr /opt/tessivo; do
    DESTDIR="$work/root" cmake --install "$build" --prefix "$prefix" > /dev/null
    unit="$work/root$prefix/lib/systemd/user/tessivo.service"
    [ -f "$unit" ] || fail "no unit under $prefix"
    grep -qx "ExecStart=$prefix/bin/tessivo-cli run" "$unit" || fail "ExecStart: $(grep ExecStart "$unit")"
    [ -x "$work/root$prefix/bin/tessivo-cli" ] || fail "the unit's program is not installed"
    grep -qx 'ExecReload=/bin/kill -HUP $MAINPID' "$unit" || fail "no reload"
    grep -qx 'WantedBy=default.target' "$unit" || fail "not wanted by the user's default target"
done
if command -v systemd-analyze > /dev/null; then
    # Checked where the program it names exists.
    sed "s|^ExecStart=/usr/bin/|ExecStart=$work/root/usr/bin/|" "$work/root/usr/lib/systemd/user/tessivo.service" \
        > "$work/tessivo.service"
    systemd-analyze verify "$work/tessivo.service" 2>&1 | grep -v '^$' > "$work/verify.txt" || true
    [ ! -s "$work/verify.txt" ] || fail "systemd-analyze: $(cat "$work/verify.txt")"
fi
echo PASS
