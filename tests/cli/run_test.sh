#!/usr/bin/env bash
# tessivo-cli run with a schedule that sends every two seconds to a real FTP server on 127.0.0.1
# (pyftpdlib, started here and stopped by its process id): at least two scheduled sends, the
# one-instance rule, SIGHUP reading the records again, and SIGTERM ending it with exit status 0.
set -euo pipefail
cli="$1"
server_script="$2"
work="$(mktemp -d)"
server_pid=""
run_pid=""
cleanup() {
    for pid in "$run_pid" "$server_pid"; do
        if [ -n "$pid" ]; then kill "$pid" 2> /dev/null || true; wait "$pid" 2> /dev/null || true; fi
    done
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/user" LC_ALL=C XDG_RUNTIME_DIR="$work/run"
unset XDG_CONFIG_HOME XDG_DATA_HOME TESSIVO_HOME
mkdir -p "$HOME" "$work/ftp" "$work/base/trx" "$work/base/sch"
mkdir -m 700 "$work/run"  # the one-instance rule of this test only

fail() { echo "FAIL: $*" >&2; exit 1; }
byte() { printf "\\x$(printf %02x $(($1 & 255)))"; }
s32() { byte "$1"; byte $(($1 >> 8)); byte $(($1 >> 16)); byte $(($1 >> 24)); }
str() { byte ${#1}; printf '%s' "$1"; }
kept() { /usr/bin/python3 -c 'import sys; sys.stdout.buffer.write(bytes([len(sys.argv[1])]) + bytes(((b << 3) | (b >> 5)) & 255 for b in sys.argv[1].encode()))' "$1"; }
log() { tr -d '\r' 2> /dev/null < "$work/base/Tessivo.log" || true; }
# Waits up to 20 s for the log to hold at least $2 lines equal to $1.
wait_for_lines() {
    for _ in $(seq 200); do
        [ "$(log | grep -cx -- "$1" || true)" -ge "$2" ] && return 0
        sleep 0.1
    done
    fail "the log never held $2 of '$1': $(log)"
}

password='Tq9-secret!x'
coproc SERVER { exec /usr/bin/python3 "$server_script" --home "$work/ftp" --user "cam:$password" --log "$work/commands.log"; }
server_pid=$SERVER_PID
read -r -t 10 port <&"${SERVER[0]}" || fail "the FTP server did not start"

"$cli" install > /dev/null
sed -i 's/^Current%20Schedule=.*/Current%20Schedule=Often/' "$HOME/.config/Brenlo/Tessivo.conf"
{ str Roof; str None; str "127.0.0.1:$port"; str cam; kept "$password"; str ''; str cam.jpg; str ''
  s32 1; s32 99; str ''; str ''; str ''; s32 0; s32 0; s32 1; s32 0; s32 0
} > "$work/base/trx/Roof.trx"
# All day on every day, every two seconds, with Roof.
{ s32 0; s32 86399; s32 1; s32 1; s32 1; s32 1; s32 1; s32 1; s32 1; s32 0; s32 0; s32 2
  str Often; str ''; str Roof
} > "$work/base/sch/Often.sch"

# Started as systemd starts a service whose standard error is the journal: JOURNAL_STREAM names
# that stream by its device and inode.
: > "$work/err.txt"
journal="$(stat -c '%d:%i' "$work/err.txt")"
JOURNAL_STREAM="$journal" "$cli" run --test-pattern --home "$work/base" > "$work/out.txt" 2>> "$work/err.txt" &
run_pid=$!
wait_for_lines "Transfer Complete" 2
[ "$(grep -c '^STOR' "$work/commands.log")" -ge 2 ] || fail "fewer than two uploads"
[ -s "$work/ftp/cam1.jpg" ] && [ -s "$work/ftp/cam2.jpg" ] || fail "the counted names are missing"

# A second start, of run or of the desktop program, says so and ends.
if "$cli" run --test-pattern --home "$work/base" > /dev/null 2> "$work/second.txt"; then
    fail "a second run started"
fi
grep -qx "Only one instance of Tessivo allowed" "$work/second.txt" ||
    fail "unexpected: $(cat "$work/second.txt")"

kill -HUP "$run_pid"
wait_for_lines "Lists Initialized" 2
kill -TERM "$run_pid"
status=0
wait "$run_pid" || status=$?
run_pid=""
[ "$status" = 0 ] || fail "run ended with $status: $(cat "$work/err.txt")"
[ "$(log | head -n 1)" = "Log File Created" ] || fail "the log was not started afresh: $(log | head -n 3)"
log | grep -qx 'Timer fired -Starting to send image' || fail "no timer line"
[ "$(log | grep -cx 'Beginning Transfer - Roof')" -ge 2 ] || fail "fewer than two sends in the log"
# The journal has the log's lines in order, each after its date and time.
stamp='[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} '
[ "$(grep -E "^$stamp" "$work/err.txt" | head -n 1 | cut -d' ' -f3-)" = "Log File Created" ] ||
    fail "the journal lacks the log's first line: $(head -n 3 "$work/err.txt")"
[ "$(grep -cE "^${stamp}Transfer Complete\$" "$work/err.txt")" -ge 2 ] ||
    fail "the journal lacks the sends: $(cat "$work/err.txt")"
! grep -qE "^$stamp" "$work/out.txt" || fail "log lines went to standard output"
! grep -q -- "$password" "$work/base/Tessivo.log" "$work/out.txt" "$work/err.txt" ||
    fail "the password was shown"
echo PASS
