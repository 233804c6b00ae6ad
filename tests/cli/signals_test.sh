#!/usr/bin/env bash
# SIGTERM and SIGINT at any time: tessivo-cli run held in its start-up, and send waiting on a
# server that never answers (a scripted one on 127.0.0.1, started here and stopped by its process
# id), end within 2 s with exit status 0 and their line in the log; a start-up held for good is
# ended at once with the log's last line. A command without an exit path of its own ends as the
# signal says, at once.
set -euo pipefail
cli="$1"
server_script="$2"
work="$(mktemp -d)"
server_pid=""
pid=""
cleanup() {
    for p in "$pid" "$server_pid"; do
        if [ -n "$p" ]; then kill -KILL "$p" 2> /dev/null || true; wait "$p" 2> /dev/null || true; fi
    done
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/user" LC_ALL=C
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_RUNTIME_DIR XDG_CACHE_HOME TESSIVO_HOME
mkdir -p "$HOME" "$work/base/trx" "$work/base/Help"
fail() { echo "FAIL: $*" >&2; exit 1; }
byte() { printf "\\x$(printf %02x $(($1 & 255)))"; }
s32() { byte "$1"; byte $(($1 >> 8)); byte $(($1 >> 16)); byte $(($1 >> 24)); }
str() { byte ${#1}; printf '%s' "$1"; }
log() { tr -d '\r' 2> /dev/null < "$work/base/Tessivo.log" || true; }

# Sends the signal to $pid once $1 is true, and waits for the end: "$code $tenths" in $ended,
# the tenths of a second from the signal to the end.
signal_when() {
    local ready="$1" signal="$2" tenths=0
    for _ in $(seq 200); do
        eval "$ready" && break
        kill -0 "$pid" 2> /dev/null || fail "ended before $signal: $(cat "$work/err.txt")"
        sleep 0.1
    done
    eval "$ready" || fail "never ready for $signal: $ready"
    kill -"$signal" "$pid"
    [ -z "${after_signal:-}" ] || eval "$after_signal"
    while kill -0 "$pid" 2> /dev/null && [ "$tenths" -lt 50 ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    local code=0
    kill -0 "$pid" 2> /dev/null && fail "still running 5 s after $signal"
    wait "$pid" || code=$?
    pid=""
    ended="$code $tenths"
}
# In its start-up, before the help pages: reading the pipe waits for a writer.
in_start_up() { log | grep -qx "Document Templates Created"; }

"$cli" install > /dev/null

# run, start-up held by a help page that is a pipe, released once the signal has come: the
# start-up goes on to its end and the program takes its exit path. SIGINT as SIGTERM.
for signal in TERM INT; do
    rm -f "$work/base/Help/index.htm" "$work/base/Tessivo.log"
    mkfifo "$work/base/Help/index.htm"
    "$cli" run --test-pattern --home "$work/base" > /dev/null 2> "$work/err.txt" &
    pid=$!
    after_signal='sleep 0.2; timeout 5 sh -c ": > \"$work/base/Help/index.htm\"" || true'
    signal_when in_start_up "$signal"
    after_signal=""
    read -r code tenths <<< "$ended"
    [ "$code" = 0 ] || fail "run on SIG$signal in its start-up: exit $code: $(cat "$work/err.txt")"
    [ "$tenths" -le 20 ] || fail "run took $tenths tenths of a second after SIG$signal"
    log | grep -qx "SIG$signal received: ending" || fail "no SIG$signal line: $(log)"
    log | grep -qx "Lists Initialized" || fail "start-up was not finished: $(log)"
done

# Held for good: ended at once, with the last line in the log; the lock it held is free again.
rm -f "$work/base/Help/index.htm" "$work/base/Tessivo.log"
mkfifo "$work/base/Help/index.htm"
"$cli" run --test-pattern --home "$work/base" > /dev/null 2> "$work/err.txt" &
pid=$!
signal_when in_start_up TERM
read -r code tenths <<< "$ended"
[ "$code" = 0 ] || fail "run held on SIGTERM: exit $code: $(cat "$work/err.txt")"
[ "$tenths" -le 20 ] || fail "run held took $tenths tenths of a second after SIGTERM"
[ "$(log | tail -n 1)" = "Not ended 1.5 s after SIGTERM: ended at once" ] ||
    fail "not the last line: $(log)"
! log | grep -qx "Initializing Lists" || fail "not held in its start-up: $(log)"
rm -f "$work/base/Help/index.htm"
"$cli" run --test-pattern --home "$work/base" > /dev/null 2> "$work/err.txt" &
pid=$!
signal_when 'log | grep -qx "Lists Initialized"' TERM
[ "${ended%% *}" = 0 ] || fail "the later run: exit ${ended%% *}: $(cat "$work/err.txt")"

# send, the server silent after the connection: ended through its exit path.
coproc SERVER { mkdir -p "$work/ftp"; exec /usr/bin/python3 "$server_script" --home "$work/ftp" --log "$work/commands.log" --fault silent; }
server_pid=$SERVER_PID
read -r -t 10 port <&"${SERVER[0]}" || fail "the scripted server did not start"
{ str Roof; str None; str "127.0.0.1:$port"; str cam; byte 0; str ''; str cam.jpg; str ''
  s32 1; s32 9; str ''; str ''; str ''; s32 0; s32 0; s32 1; s32 0; s32 0
} > "$work/base/trx/Roof.trx"
"$cli" send Roof --test-pattern --home "$work/base" > "$work/out.txt" 2> "$work/err.txt" &
pid=$!
signal_when 'grep -qx "status: FTP Connecting" "$work/out.txt"' TERM
read -r code tenths <<< "$ended"
[ "$code" = 0 ] || fail "send on SIGTERM: exit $code: $(cat "$work/err.txt")"
[ "$tenths" -le 20 ] || fail "send took $tenths tenths of a second after SIGTERM"
log | grep -qx "SIGTERM received: ending" || fail "no SIGTERM line: $(log)"

# test-transfer has no exit path of its own: the signal ends it as it would without a watch.
"$cli" test-transfer Roof --home "$work/base" > "$work/out.txt" 2> "$work/err.txt" &
pid=$!
# A second in, it waits on the server for 10 s, or is still starting: either way, it is ended.
signal_when 'sleep 1' TERM
read -r code tenths <<< "$ended"
[ "$code" = 143 ] || fail "test-transfer on SIGTERM: exit $code"
[ "$tenths" -le 5 ] || fail "test-transfer took $tenths tenths of a second after SIGTERM"
echo PASS
