#!/usr/bin/env bash
# Time per upload of a continuous send with no delay over one login (tessivo-cli send with the
# test pattern: capture, annotation, JPEG and upload of each frame) against curl -T of the same
# kind of file once per frame, both to a local FTP server (pyftpdlib on 127.0.0.1, started here
# and stopped by its process id). Whole processes, medians of five runs.
#   bench/send_vs_curl.sh BUILD_DIR [FRAMES]      (FRAMES 200 unless given)
set -euo pipefail
build="$(cd "$1" && pwd)"
frames="${2:-200}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/timing.sh"
cli="$build/app/cli/tessivo-cli"
work="$(mktemp -d)"
server_pid=""
cleanup() {
    if [ -n "$server_pid" ]; then kill "$server_pid" 2> /dev/null || true; wait "$server_pid" 2> /dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/user" TESSIVO_HOME="$work/base" QT_QPA_PLATFORM=offscreen
unset XDG_CONFIG_HOME XDG_DATA_HOME
mkdir -p "$HOME" "$work/ftp" "$work/base/trx"

byte() { printf "\\x$(printf %02x $(($1 & 255)))"; }
s32() { byte "$1"; byte $(($1 >> 8)); byte $(($1 >> 16)); byte $(($1 >> 24)); }
str() { byte ${#1}; printf '%s' "$1"; }
kept() { /usr/bin/python3 -c 'import sys; sys.stdout.buffer.write(bytes([len(sys.argv[1])]) + bytes(((b << 3) | (b >> 5)) & 255 for b in sys.argv[1].encode()))' "$1"; }

password=bench-pw
coproc SERVER { exec /usr/bin/python3 "$here/../tests/support/ftp_server.py" --home "$work/ftp" --user "cam:$password" --log /dev/null; }
server_pid=$SERVER_PID
read -r -t 10 port <&"${SERVER[0]}"

"$cli" install > /dev/null
{ str Bench; str None; str "127.0.0.1:$port"; str cam; kept "$password"; str ''; str cam.jpg; str ''
  s32 0; s32 0; str ''; str ''; str ''; s32 0; s32 0; s32 1; s32 0; s32 0
} > "$work/base/trx/Bench.trx"
"$cli" grab --test-pattern --size 640x480 "$work/frame.jpg" > /dev/null

send_run() { "$cli" send Bench --continuous --delay 0 --count "$frames" --test-pattern; }
curl_run() {
    for _ in $(seq "$frames"); do
        curl -s -T "$work/frame.jpg" --user "cam:$password" "ftp://127.0.0.1:$port/cam.jpg"
    done
}
send_ms="$(for _ in 1 2 3 4 5; do time_ms send_run; done | median)"
curl_ms="$(for _ in 1 2 3 4 5; do time_ms curl_run; done | median)"
awk -v f="$frames" -v s="$send_ms" -v c="$curl_ms" 'BEGIN {
    printf "send:   %.2f ms per frame (%d frames, %.0f ms)\n", s / f, f, s
    printf "curl:   %.2f ms per frame\n", c / f
    printf "ratio:  %.2f\n", s / c
}'
