#!/usr/bin/env bash
# tessivo-cli status against a running tessivo-cli run with a schedule that sends every two
# seconds to a real FTP server on 127.0.0.1 (pyftpdlib, started here and stopped by its process
# id): the plain and the JSON answer, an answer while a send hangs on a server that stopped
# reading, and exit status 3 when nothing runs.
set -euo pipefail
cli="$1"
server_script="$2"
work="$(mktemp -d)"
server_pid=""
run_pid=""
stop() {
    for pid in "$@"; do
        if [ -n "$pid" ]; then kill "$pid" 2> /dev/null || true; wait "$pid" 2> /dev/null || true; fi
    done
}
cleanup() {
    stop "$run_pid" "$server_pid"
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/user" LC_ALL=C XDG_RUNTIME_DIR="$work/run"
unset XDG_CONFIG_HOME XDG_DATA_HOME TESSIVO_HOME
mkdir -p "$HOME" "$work/ftp" "$work/base/trx" "$work/base/sch"
mkdir -m 700 "$work/run"

fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/records.sh"
log() { base_log "$work/base"; }
wait_for_lines() { wait_for_base_lines "$work/base" "$@"; }
password='Tq9-secret!x'
# fault: "" or a fault of the server script
start_server() {
    coproc SERVER { exec /usr/bin/python3 "$server_script" --home "$work/ftp" --user "cam:$password" \
        --log "$work/commands.log" --fault "$1" --drop-after 2000; }
    server_pid=$SERVER_PID
    read -r -t 10 port <&"${SERVER[0]}" || fail "the FTP server did not start"
    write_transfer "$work/base/trx/Roof.trx" Roof "127.0.0.1:$port" "$password" pics
}

"$cli" install > /dev/null
sed -i 's/^Current%20Schedule=.*/Current%20Schedule=Often/; s/^Current%20Transfer=.*/Current%20Transfer=Roof/' \
    "$HOME/.config/Brenlo/Tessivo.conf"
write_schedule "$work/base/sch/Often.sch" Often Roof
start_server ""

# Nothing runs yet.
code=0
"$cli" status --home "$work/base" > /dev/null 2> "$work/err.txt" || code=$?
[ "$code" = 3 ] || fail "status without a program: exit $code"
grep -q "no Tessivo program runs for $work/base" "$work/err.txt" || fail "$(cat "$work/err.txt")"

"$cli" run --test-pattern --home "$work/base" > "$work/out.txt" 2> "$work/run-err.txt" &
run_pid=$!
wait_for_lines "Transfer Complete" 2
"$cli" status --home "$work/base" > "$work/plain.txt" || fail "status failed"
"$cli" status --home "$work/base" --json > "$work/status.json" || fail "status --json failed"
grep -qx "Program:          tessivo-cli run, process $run_pid, since .*" "$work/plain.txt" ||
    fail "plain: $(cat "$work/plain.txt")"
grep -qx "Camera:           Test Pattern, connected" "$work/plain.txt" || fail "no camera line"
grep -qx "Current transfer: Roof" "$work/plain.txt" || fail "no current transfer"
grep -qx "Last upload:      pics/cam[0-9]*.jpg, [0-9T:-]*, landed" "$work/plain.txt" ||
    fail "no last upload: $(cat "$work/plain.txt")"
[ "$(json 'd["pid"]' < "$work/status.json")" = "$run_pid" ] || fail "pid"
[ "$(json 'd["base_folder"]' < "$work/status.json")" = "$work/base" ] || fail "base folder"
[ "$(json 'd["camera"]["connected"]' < "$work/status.json")" = True ] || fail "camera"
[ "$(json 'd["uploads"] >= 2 and d["failures"] == 0' < "$work/status.json")" = True ] ||
    fail "counts: $(cat "$work/status.json")"
[ "$(json 'd["last_upload"]["result"]' < "$work/status.json")" = landed ] || fail "last result"
[ -n "$(json 'd["next_send"]' < "$work/status.json")" ] || fail "no next send"
stop "$run_pid"; run_pid=""

# A send that hangs on a server that stopped reading: the program answers at once all the same,
# and says that it sends.
stop "$server_pid"; server_pid=""
: > "$work/commands.log"
start_server stall-data
"$cli" run --test-pattern --home "$work/base" > "$work/out.txt" 2> "$work/run-err.txt" &
run_pid=$!
for _ in $(seq 200); do
    grep -q '^STOR' "$work/commands.log" 2> /dev/null && break
    sleep 0.1
done
sleep 0.5
started=$(date +%s%N)
"$cli" status --home "$work/base" --json > "$work/status.json" || fail "status during a hung send"
elapsed=$(( ($(date +%s%N) - started) / 1000000 ))
[ "$(json 'd["sending"]' < "$work/status.json")" = True ] || fail "not sending: $(cat "$work/status.json")"
[ "$elapsed" -lt 2500 ] || fail "the answer took $elapsed ms"
echo PASS
