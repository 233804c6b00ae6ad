#!/usr/bin/env bash
# Takes the screenshots in docs/ of sending, under Xvfb, with an FTP server on 127.0.0.1 started
# here and stopped by its process id: the main window during a continuous send (the transfer
# panel with the last upload, this run's counts and the status), the same once the server has
# gone (the status text with its reason), and the Activity Log window. Needs xvfb, imagemagick,
# xdotool and Debian's python3-pyftpdlib.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="$root/docs"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1400x1000x24" "$0" "$@"
fi

work="$(mktemp -d)"
pid=""
server_pid=""
cp "$build/app/tessivo" "$work/tessivo-screenshots"
cleanup() {
    for p in "$pid" "$server_pid"; do
        if [ -n "$p" ]; then kill "$p" 2> /dev/null || true; wait "$p" 2> /dev/null || true; fi
    done
    rm -rf "$work"
}
trap cleanup EXIT

# The record writers of the command-line tests (byte, s32, str, kept).
source "$root/tests/cli/records.sh"
window() {
    for _ in $(seq 50); do
        if w="$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1)" && [ -n "$w" ]; then
            echo "$w"; return 0
        fi
        sleep 0.1
    done
    echo "no window '$1'" >&2; return 1
}

password='Shot-4Tq!'
mkdir -p "$work/ftp"
coproc SERVER { exec /usr/bin/python3 "$root/tests/support/ftp_server.py" --home "$work/ftp" --user "cam:$password" --log "$work/commands.log"; }
server_pid=$SERVER_PID
read -r -t 10 port <&"${SERVER[0]}"

export TESSIVO_HOME="$work/user/home" XDG_CONFIG_HOME="$work/user/config"
mkdir -p "$TESSIVO_HOME/trx"
"$build/app/cli/tessivo-cli" install > /dev/null
sed -i 's/^Current%20Transfer=.*/Current%20Transfer=Roof/' "$XDG_CONFIG_HOME/Brenlo/Tessivo.conf"
{ str Roof; str None; str "127.0.0.1:$port"; str cam; kept "$password"; str ''; str cam.jpg; str ''
  s32 1; s32 99; str ''; str ''; str ''; s32 0; s32 0; s32 1; s32 0; s32 0
} > "$TESSIVO_HOME/trx/Roof.trx"

"$work/tessivo-screenshots" --test-pattern --nosplash 2> /dev/null &
pid=$!
w="$(window '^Tessivo$')"
sleep 2
# Transfer > Set Delay > 1 Second, then Start Send.
xdotool windowfocus --sync "$w" key --window "$w" alt+t
sleep 0.3
xdotool key d
sleep 0.3
xdotool key 1
sleep 0.3
xdotool key --window "$w" ctrl+g
for _ in $(seq 100); do
    [ -s "$work/ftp/cam3.jpg" ] && break
    sleep 0.1
done
sleep 0.6
import -window "$w" "$out/send-continuous.png"

# The server goes away in the middle of the run.
kill "$server_pid"; wait "$server_pid" 2> /dev/null || true; server_pid=""
sleep 4
import -window "$w" "$out/send-failed.png"

# View > Activity Log.
xdotool windowfocus --sync "$w" key --window "$w" alt+v
sleep 0.3
xdotool key a
l="$(window '^Activity Log$')"
sleep 1
import -window "$l" "$out/activity-log.png"
echo "screenshots in $out"
