#!/usr/bin/env bash
# The systemd user units that the installation puts in place (the one program, and the template
# of one camera per instance name) run the installed tessivo-cli, under whatever prefix it is
# installed, and systemd finds nothing wrong with them.
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for prefix in /usr /opt/tessivo; do
    DESTDIR="$work/root" cmake --install "$build" --prefix "$prefix" > /dev/null
    units="$work/root$prefix/lib/systemd/user"
    [ -x "$work/root$prefix/bin/tessivo-cli" ] || fail "the units' program is not installed"
    for unit in "$units/tessivo.service" "$units/tessivo@.service"; do
        [ -f "$unit" ] || fail "no $(basename "$unit") under $prefix"
        grep -qx 'ExecReload=/bin/kill -HUP $MAINPID' "$unit" || fail "no reload in $unit"
        grep -qx 'WantedBy=default.target' "$unit" || fail "$unit is not wanted by the default target"
    done
    grep -qx "ExecStart=$prefix/bin/tessivo-cli run" "$units/tessivo.service" ||
        fail "ExecStart: $(grep ExecStart "$units/tessivo.service")"
    # The template's base folder comes from the instance name; its first start makes it.
    grep -qx 'Environment=TESSIVO_HOME=%h/.local/share/Brenlo/Tessivo-%i' "$units/tessivo@.service" ||
        fail "template: $(grep Environment "$units/tessivo@.service")"
    grep -qx "ExecStartPre=$prefix/bin/tessivo-cli install --home \${TESSIVO_HOME}" "$units/tessivo@.service" ||
        fail "template: $(grep ExecStartPre "$units/tessivo@.service")"
    grep -qx "ExecStart=$prefix/bin/tessivo-cli run" "$units/tessivo@.service" ||
        fail "template: $(grep ExecStart= "$units/tessivo@.service")"
done
# Checked where the program they name exists; an instance of the template as systemctl would
# start it.
mkdir "$work/units"
for unit in tessivo.service tessivo@.service; do
    sed "s|=/usr/bin/|=$work/root/usr/bin/|" "$work/root/usr/lib/systemd/user/$unit" > "$work/units/$unit"
done
cp "$work/units/tessivo@.service" "$work/units/tessivo@garden.service"
(cd "$work/units" && systemd-analyze verify tessivo.service tessivo@garden.service) 2>&1 |
    grep -v '^$' > "$work/verify.txt" || true
[ ! -s "$work/verify.txt" ] || fail "systemd-analyze: $(cat "$work/verify.txt")"
echo PASS
