#!/usr/bin/env bash
# tessivo-cli send against a real FTP server on 127.0.0.1 (pyftpdlib, started here and stopped
# by its process id), with frames from the test pattern: one send, a continuous one over one
# login, a refused password, a transfer that does not exist, and the log added to, not wiped.
set -euo pipefail
cli="$1"
server_script="$2"
work="$(mktemp -d)"
server_pid=""
cleanup() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2> /dev/null || true; wait "$server_pid" 2> /dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/user" LC_ALL=C
unset XDG_CONFIG_HOME XDG_DATA_HOME TESSIVO_HOME
mkdir -p "$HOME" "$work/ftp" "$work/base/trx"

fail() { echo "FAIL: $*" >&2; exit 1; }
byte() { printf "\\x$(printf %02x $(($1 & 255)))"; }
s32() { byte "$1"; byte $(($1 >> 8)); byte $(($1 >> 16)); byte $(($1 >> 24)); }
str() { byte ${#1}; printf '%s' "$1"; }
# The password is kept rotated left by 3 bits per byte.
kept() { /usr/bin/python3 -c 'import sys; sys.stdout.buffer.write(bytes([len(sys.argv[1])]) + bytes(((b << 3) | (b >> 5)) & 255 for b in sys.argv[1].encode()))' "$1"; }
# name host password remote-counter: remote name cam.jpg, counter up to 9, nothing kept locally
write_transfer() {
    { str "$1"; str None; str "$2"; str cam; kept "$3"; str pics; str cam.jpg; str ''
      s32 "$4"; s32 9; str ''; str ''; str ''; s32 0; s32 0; s32 1; s32 0; s32 0
    } > "$work/base/trx/$1.trx"
}

password='Tq9-secret!x'
coproc SERVER { exec /usr/bin/python3 "$server_script" --home "$work/ftp" --user "cam:$password" --log "$work/commands.log"; }
server_pid=$SERVER_PID
read -r -t 10 port <&"${SERVER[0]}" || fail "the FTP server did not start"

"$cli" install > /dev/null
echo "the running program's lines" > "$work/base/Tessivo.log"
write_transfer Roof "127.0.0.1:$port" "$password" 1

# One send: the frame lands under the counted name, the log gets the send's lines at its end.
"$cli" send roof --test-pattern --home "$work/base" > "$work/out.txt" 2> "$work/err.txt" ||
    fail "send failed: $(cat "$work/out.txt" "$work/err.txt")"
printf 'status: FTP Connecting\nstatus: FTP Connected\n' | cmp -s - <(head -n 2 "$work/out.txt") ||
    fail "unexpected status lines: $(cat "$work/out.txt")"
[ "$(tail -n 1 "$work/out.txt")" = "status: Transfer Complete" ] || fail "no Transfer Complete"
[ "$(head -c 2 "$work/ftp/pics/cam1.jpg" | od -An -tx1 | tr -d ' ')" = "ffd8" ] ||
    fail "no JPEG on the server"
log="$(tr -d '\r' < "$work/base/Tessivo.log")"
[ "$(echo "$log" | head -n 1)" = "the running program's lines" ] || fail "send wiped the log"
echo "$log" | grep -qx 'Sent: pics/cam1.jpg' || fail "no Sent line: $log"
[ "$(echo "$log" | grep -cx 'Disconnected')" = 2 ] || fail "not Disconnected twice: $log"
! grep -q -- "$password" "$work/base/Tessivo.log" "$work/out.txt" "$work/err.txt" ||
    fail "the password was shown"

# Continuous, half a second before each upload, three uploads over one login.
: > "$work/commands.log"
"$cli" send Roof --continuous --delay 500 --count 3 --test-pattern --home "$work/base" \
    > "$work/out.txt" 2> "$work/err.txt" || fail "continuous send failed: $(cat "$work/err.txt")"
[ "$(grep -c '^PASS' "$work/commands.log")" = 1 ] || fail "not one login"
[ "$(grep -c '^STOR' "$work/commands.log")" = 3 ] || fail "not three uploads"

# A refused password: its status text, exit status 1, and the next send still works.
write_transfer Gate "127.0.0.1:$port" "not-the-password" 0
if "$cli" send Gate --test-pattern --home "$work/base" > "$work/out.txt" 2> "$work/err.txt"; then
    fail "a refused login gave exit status 0"
fi
grep -qx 'status: Incorrect Password' "$work/out.txt" || fail "no status text: $(cat "$work/out.txt")"
if "$cli" send Nobody --home "$work/base" > /dev/null 2> "$work/err.txt"; then
    fail "an unknown transfer gave exit status 0"
fi
grep -q "no transfer named 'Nobody'" "$work/err.txt" || fail "unexpected: $(cat "$work/err.txt")"
# Dial-up with the scripted service: boxes become lines on standard error and in the log and
# wait for no one; a line that the service dials carries the upload and is hung up after it.
conf="$HOME/.config/Brenlo/Tessivo.conf"
sed -i -e 's/^Use%20RAS=.*/Use%20RAS=1/' -e 's/^RAS%20Entry%20Name=.*/RAS%20Entry%20Name=Office/' "$conf"
echo unavailable > "$work/dial.txt"
if TESSIVO_DIAL_SCRIPT="$work/dial.txt" timeout 20 "$cli" send Roof --test-pattern --home "$work/base" \
    > "$work/out.txt" 2> "$work/err.txt" < /dev/null; then
    fail "a send without a dial-up service gave exit status 0"
fi
grep -qF "the ppp package installed.  Or you are" "$work/err.txt" ||
    fail "no box: $(cat "$work/err.txt")"
tr -d '\r' < "$work/base/Tessivo.log" | grep -qF "the ppp package installed.  Or you are" ||
    fail "the box is not in the log: $(tail -5 "$work/base/Tessivo.log")"
printf 'entry Home\nentry Office 5551234 cam\n' > "$work/dial.txt"
TESSIVO_DIAL_SCRIPT="$work/dial.txt" "$cli" send Roof --test-pattern --home "$work/base" \
    > "$work/out.txt" 2> "$work/err.txt" || fail "dial-up send failed: $(cat "$work/err.txt")"
grep -qx 'status: Connected' "$work/out.txt" || fail "not connected: $(cat "$work/out.txt")"
[ "$(tail -n 1 "$work/out.txt")" = "status: Transfer Complete" ] || fail "no Transfer Complete"
echo PASS
