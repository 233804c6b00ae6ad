#!/usr/bin/env bash
# Two cameras on one machine: two tessivo-cli run, each with its own base folder and settings
# (made by install --home) and its own test pattern, sending every two seconds at once to two
# remote folders of a real FTP server on 127.0.0.1 (pyftpdlib, started here and stopped by its
# process id). Each answers status for its own base folder, a second run of one base folder is
# refused, and a base folder where nothing runs answers nothing.
set -euo pipefail
cli="$1"
server_script="$2"
work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/user" LC_ALL=C XDG_RUNTIME_DIR="$work/run"
unset XDG_CONFIG_HOME XDG_DATA_HOME TESSIVO_HOME
mkdir -p "$HOME" "$work/ftp"
mkdir -m 700 "$work/run"
fail() { echo "FAIL: $*" >&2; echo "The server received:" >&2; tail -n 30 "$work/commands.log" >&2 || true; exit 1; }
source "$(dirname "$0")/records.sh"

password='Tq9-secret!x'
coproc SERVER { exec /usr/bin/python3 "$server_script" --home "$work/ftp" --user "cam:$password" --log "$work/commands.log"; }
pids+=("$SERVER_PID")
read -r -t 10 port <&"${SERVER[0]}" || fail "the FTP server did not start"

# Set up from scratch, as the README shows: a base folder with settings of its own per camera.
for camera in garden door; do
    base="$work/cams/$camera"
    "$cli" install --home "$base" > /dev/null
    mkdir -p "$base/trx" "$base/sch"
    write_transfer "$base/trx/$camera.trx" "$camera" "127.0.0.1:$port" "$password" "$camera"
    write_schedule "$base/sch/often.sch" often "$camera"
    sed -i "s/^Current%20Schedule=.*/Current%20Schedule=often/; s/^Current%20Transfer=.*/Current%20Transfer=$camera/" \
        "$base/Tessivo.conf"
done
[ ! -e "$HOME/.config/Brenlo/Tessivo.conf" ] || fail "the user's own settings were made"

for camera in garden door; do
    "$cli" run --test-pattern --home "$work/cams/$camera" > "$work/$camera.out" 2> "$work/$camera.err" &
    pids+=($!)
done
for camera in garden door; do
    wait_for_base_lines "$work/cams/$camera" "Transfer Complete" 2
done
for camera in garden door; do
    for name in cam1.jpg cam2.jpg; do
        [ "$(head -c 2 "$work/ftp/$camera/$name" | od -An -tx1 | tr -d ' ')" = ffd8 ] ||
            fail "no JPEG $camera/$name on the server"
    done
    [ "$(base_log "$work/cams/$camera" | grep '^Beginning Transfer - ' | sort -u)" = "Beginning Transfer - $camera" ] ||
        fail "$camera sent another camera's transfer"
    "$cli" status --home "$work/cams/$camera" --json > "$work/$camera.json" ||
        fail "no status for $camera"
    [ "$(json 'd["base_folder"]' < "$work/$camera.json")" = "$work/cams/$camera" ] ||
        fail "$camera's status: $(cat "$work/$camera.json")"
    [ "$(json 'd["current_transfer"]' < "$work/$camera.json")" = "$camera" ] || fail "$camera's transfer"
    [ "$(json 'd["last_upload"]["name"].startswith(sys.argv[2] + "/cam")' "$camera" < "$work/$camera.json")" = True ] ||
        fail "$camera's last upload: $(cat "$work/$camera.json")"
done
# The logins of the two overlap: both ran at once.
[ "$(grep -c '^PASS' "$work/commands.log")" -ge 4 ] || fail "fewer than four logins"

# A second program for one base folder is refused; a base folder of its own starts.
if "$cli" run --test-pattern --home "$work/cams/garden" > /dev/null 2> "$work/second.txt"; then
    fail "a second run of one base folder started"
fi
grep -qx "Only one instance of Tessivo allowed" "$work/second.txt" || fail "$(cat "$work/second.txt")"
mkdir -p "$work/cams/idle"
code=0
"$cli" status --home "$work/cams/idle" > /dev/null 2>&1 || code=$?
[ "$code" = 3 ] || fail "status of a base folder without a program: exit $code"

for i in 1 2; do
    kill -TERM "${pids[$i]}"
    status=0
    wait "${pids[$i]}" || status=$?
    [ "$status" = 0 ] || fail "run ended with $status"
done
pids=("${pids[0]}")
echo PASS
