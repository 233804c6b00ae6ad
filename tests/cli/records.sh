# Shared by the command-line tests: record files written byte by byte as the program stores them,
# and waits on an activity log. Sourced; "fail" and "work" come from the test.
byte() { printf "\\x$(printf %02x $(($1 & 255)))"; }
s32() { byte "$1"; byte $(($1 >> 8)); byte $(($1 >> 16)); byte $(($1 >> 24)); }
str() { byte ${#1}; printf '%s' "$1"; }
# The password is kept rotated left by 3 bits per byte.
kept() { /usr/bin/python3 -c 'import sys; sys.stdout.buffer.write(bytes([len(sys.argv[1])]) + bytes(((b << 3) | (b >> 5)) & 255 for b in sys.argv[1].encode()))' "$1"; }
# FILE NAME HOST PASSWORD REMOTE-DIR: user cam, remote name cam.jpg counted from 1 to 99, nothing
# kept locally.
write_transfer() {
    { str "$2"; str None; str "$3"; str cam; kept "$4"; str "$5"; str cam.jpg; str ''
      s32 1; s32 99; str ''; str ''; str ''; s32 0; s32 0; s32 1; s32 0; s32 0
    } > "$1"
}
# FILE NAME TRANSFER: all day on every day, every two seconds.
write_schedule() {
    { s32 0; s32 86399; s32 1; s32 1; s32 1; s32 1; s32 1; s32 1; s32 1; s32 0; s32 0; s32 2
      str "$2"; str ''; str "$3"
    } > "$1"
}
# The activity log of base folder $1, without the bytes 13.
base_log() { tr -d '\r' 2> /dev/null < "$1/Tessivo.log" || true; }
# Waits up to 20 s for the log of base folder $1 to hold at least $3 lines equal to $2.
wait_for_base_lines() {
    for _ in $(seq 200); do
        [ "$(base_log "$1" | grep -cx -- "$2" || true)" -ge "$3" ] && return 0
        sleep 0.1
    done
    fail "the log of $1 never held $3 of '$2': $(base_log "$1")"
}
# A Python expression of the JSON object d on standard input (further arguments in sys.argv[2:]).
json() { /usr/bin/python3 -c 'import json, sys; d = json.load(sys.stdin); print(eval(sys.argv[1]))' "$@"; }
