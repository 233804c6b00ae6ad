#!/usr/bin/env bash
# tessivo-cli test-transfer against a real FTP server on 127.0.0.1 (pyftpdlib, started here and
# stopped by its process id): the texts a send would show, the remote folder made when missing,
# a refused password, a folder that cannot be made, and no password in any output.
set -euo pipefail
cli="$1"
server_script="$2"
work="$(mktemp -d)"
server_pid=""
evil_pid=""
cleanup() {
    for pid in "$server_pid" "$evil_pid"; do
        if [ -n "$pid" ]; then kill "$pid" 2> /dev/null || true; wait "$pid" 2> /dev/null || true; fi
    done
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/user"
unset XDG_CONFIG_HOME XDG_DATA_HOME TESSIVO_HOME
mkdir -p "$HOME" "$work/ftp" "$work/base/trx"

fail() { echo "FAIL: $*" >&2; exit 1; }

password='Tq9-secret!x'
coproc SERVER { exec /usr/bin/python3 "$server_script" --home "$work/ftp" --user "cam:$password" --log "$work/commands.log"; }
server_pid=$SERVER_PID
read -r -t 10 port <&"${SERVER[0]}" || fail "the FTP server did not start"

# A transfer file: 11 strings (one length byte) and 7 four-byte numbers; the password rotated
# left by 3 bits per byte when it is kept.
write_transfer() { # name host user password remote-dir save-password
    /usr/bin/python3 - "$work/base/trx/$1.trx" "$@" <<'PY'
import struct, sys
path, name, host, user, password, remote_dir, save = sys.argv[1:]
def s(text):
    data = text.encode()
    return bytes([len(data)]) + data
stored = bytes(((b << 3) | (b >> 5)) & 255 for b in password.encode()) if save == "1" else b""
out = s(name) + s("None") + s(host) + s(user) + bytes([len(stored)]) + stored + s(remote_dir)
out += s("cam.jpg") + s("") + struct.pack("<ii", 0, 0) + s("") + s("") + s("")
out += struct.pack("<iiiiii", 0, 0, int(save), 0, 0, 0)
open(path, "wb").write(out)
PY
}

write_transfer Roof "127.0.0.1:$port" cam "$password" "pub/roof" 1
"$cli" test-transfer roof --home "$work/base" > "$work/out.txt" 2> "$work/err.txt" ||
    fail "test-transfer failed: $(cat "$work/out.txt" "$work/err.txt")"
cat > "$work/expected.txt" <<END
status: FTP Connecting
log: FTP Connecting
status: FTP Connected
log: FTP Connected
remote folder: /pub/roof
log: FTP Disconnecting
log: Disconnected
log: FTP Disconnected
END
diff -u "$work/expected.txt" "$work/out.txt" || fail "unexpected output"
[ -d "$work/ftp/pub/roof" ] || fail "the remote folder was not created"
[ "$(grep -c '^USER' "$work/commands.log")" = 1 ] || fail "not one login"

# Once it exists the folder is entered; the password may come from standard input.
write_transfer Yard "127.0.0.1:$port" cam "" "pub/roof" 0
echo "$password" | "$cli" test-transfer Yard --home "$work/base" --password-stdin > "$work/out.txt" 2>&1 ||
    fail "test-transfer with the password on standard input failed: $(cat "$work/out.txt")"
grep -qx "remote folder: /pub/roof" "$work/out.txt" || fail "the folder was not entered"

# A wrong password: its status text and the layer's description, and exit 1.
write_transfer Gate "127.0.0.1:$port" cam "wrong-$password" "" 1
if "$cli" test-transfer Gate --home "$work/base" > "$work/out.txt" 2>&1; then fail "a refused login passed"; fi
sed -n 3p "$work/out.txt" | grep -qx "status: Incorrect Password" || fail "no status text: $(cat "$work/out.txt")"
sed -n 4p "$work/out.txt" | grep -q "^log: Could not log in .*530" || fail "no description: $(cat "$work/out.txt")"
sed -n 5p "$work/out.txt" | grep -qx "log: Disconnected" || fail "no disconnect: $(cat "$work/out.txt")"

# A folder that cannot be made (a file is in its way): the login worked, the test does not.
echo x > "$work/ftp/blocked"
write_transfer Deep "127.0.0.1:$port" cam "$password" "blocked/place" 1
if "$cli" test-transfer Deep --home "$work/base" > "$work/out.txt" 2> "$work/err.txt"; then
    fail "a folder that cannot be made passed"
fi
grep -qx "status: FTP Connected" "$work/out.txt" || fail "the login did not work"
grep -qx "remote folder: /" "$work/out.txt" || fail "uploads would not go to the login folder"
grep -q "blocked/place" "$work/err.txt" || fail "no reason given: $(cat "$work/err.txt")"

# A server that refuses active mode, as sends use it for plain FTP: the login works, the listing
# over a data connection fails with the text a send would show.
coproc NOACTIVE { exec /usr/bin/python3 "$server_script" --home "$work/ftp" --user "cam:$password" --log "$work/noactive.log" --fault no-active; }
noactive_pid=$NOACTIVE_PID
read -r -t 10 noactive_port <&"${NOACTIVE[0]}" || fail "the second FTP server did not start"
write_transfer Nat "127.0.0.1:$noactive_port" cam "$password" "" 1
if "$cli" test-transfer Nat --home "$work/base" > "$work/out.txt" 2>&1; then
    fail "a server that refuses active mode passed"
fi
kill "$noactive_pid"; wait "$noactive_pid" 2> /dev/null || true
grep -qx "status: FTP Connected" "$work/out.txt" || fail "the login did not work: $(cat "$work/out.txt")"
grep -qx "status: FTP Error occurred" "$work/out.txt" || fail "no send's text: $(cat "$work/out.txt")"
grep -q "^log: Could not list .*500 Illegal" "$work/out.txt" || fail "no reason: $(cat "$work/out.txt")"

# Nothing printed ever holds the password, and the server log has it masked.
if grep -rqF -- "$password" "$work/out.txt" "$work/err.txt" "$work/commands.log"; then fail "the password was shown"; fi

# A server whose bytes would steer the terminal: shown as the log shows them, never raw. And the
# folder it names for the login is tried as a send would use it: it cannot be, so the test fails.
/usr/bin/python3 "$server_script" --home "$work/ftp" --user "cam:$password" --log "$work/evil.log" --fault control-pwd > "$work/evil.port" &
evil_pid=$!
for _ in $(seq 100); do [ -s "$work/evil.port" ] && break; sleep 0.1; done
evil_port="$(head -n 1 "$work/evil.port")"
[ -n "$evil_port" ] || fail "the second FTP server did not start"
for dir in "" "pub/roof"; do
    write_transfer Evil "127.0.0.1:$evil_port" cam "$password" "$dir" 1
    if "$cli" test-transfer Evil --home "$work/base" > "$work/out.txt" 2> "$work/err.txt"; then
        fail "a login folder that a send cannot use passed (folder '$dir')"
    fi
    if grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$work/out.txt" "$work/err.txt"; then
        fail "control bytes were printed raw: $(cat -v "$work/out.txt" "$work/err.txt")"
    fi
    grep -qF '\x1B]0;owned\x07' "$work/out.txt" "$work/err.txt" || fail "the folder was not shown: $(cat "$work/out.txt" "$work/err.txt")"
done
kill "$evil_pid"; wait "$evil_pid" 2> /dev/null || true; evil_pid=""

# Nothing listens on this port any more.
kill "$server_pid"; wait "$server_pid" 2> /dev/null || true; server_pid=""
if "$cli" test-transfer Roof --home "$work/base" > "$work/out.txt" 2>&1; then fail "a stopped server passed"; fi
grep -qx "status: Cannot connect to Internet" "$work/out.txt" || fail "refused: $(cat "$work/out.txt")"

if "$cli" test-transfer Nobody --home "$work/base" 2> "$work/err.txt"; then fail "an unknown transfer passed"; fi
grep -q "no transfer named 'Nobody'" "$work/err.txt" || fail "unknown transfer: $(cat "$work/err.txt")"
"$cli" test-transfer --help | grep -q -- "--password-stdin" || fail "test-transfer --help"
if "$cli" test-transfer 2> /dev/null; then fail "no name was accepted"; fi
echo "test-transfer test: ok"
