#!/usr/bin/env bash
# The desktop program started under a name of its own and tessivo-cli run of the same base
# folder exclude each other: one lock per user and base folder, whatever the program is called;
# without a runtime folder the lock lies in the base folder, which no other user can take.
set -euo pipefail
desktop="$1"
cli="$2"
work="$(mktemp -d)"
desktop_pid=""
cleanup() {
    # Killed only when a check failed on the way.
    if [ -n "$desktop_pid" ]; then kill -KILL "$desktop_pid" 2> /dev/null || true; wait "$desktop_pid" 2> /dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export HOME="$work/user" LC_ALL=C QT_QPA_PLATFORM=offscreen TESSIVO_HOME="$work/base"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_RUNTIME_DIR
mkdir -p "$HOME" "$work/bin"
ln -s "$desktop" "$work/bin/yard-camera"
"$cli" install > /dev/null

"$work/bin/yard-camera" --nosplash --test-pattern > "$work/desktop.txt" 2>&1 &
desktop_pid=$!
for _ in $(seq 200); do
    ls "$work/base/.run/"*.lock > /dev/null 2>&1 && break
    kill -0 "$desktop_pid" 2> /dev/null || fail "the desktop program ended: $(cat "$work/desktop.txt")"
    sleep 0.1
done
ls "$work/base/.run/"*.lock > /dev/null 2>&1 || fail "no lock in the base folder"
[ "$(stat -c %a "$work/base/.run")" = 700 ] || fail "the lock's folder is open to others"

code=0
timeout 20 "$cli" run --test-pattern > /dev/null 2> "$work/run.txt" || code=$?
[ "$code" = 1 ] || fail "run beside the desktop program: exit $code"
grep -qx "Only one instance of Tessivo allowed" "$work/run.txt" || fail "$(cat "$work/run.txt")"

# SIGTERM ends the program through its exit path within 2 s, also while a box is open: the
# second desktop program shows the one-instance box, the first its main window.
ends_on_term() {
    local pid="$1" what="$2" code=0
    kill -TERM "$pid"
    for _ in $(seq 20); do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2> /dev/null && fail "$what still runs 2 s after SIGTERM"
    wait "$pid" || code=$?
    [ "$code" = 0 ] || fail "$what ended on SIGTERM with exit $code"
}
"$desktop" --nosplash --test-pattern > "$work/second.txt" 2>&1 &
second_pid=$!
# The offscreen platform says so when a window (here the box) is shown.
for _ in $(seq 100); do
    grep -q propagateSizeHints "$work/second.txt" && break
    kill -0 "$second_pid" 2> /dev/null || break
    sleep 0.1
done
kill -0 "$second_pid" 2> /dev/null && grep -q propagateSizeHints "$work/second.txt" \
    || fail "the second desktop program showed no box: $(cat "$work/second.txt")"
ends_on_term "$second_pid" "the second desktop program, its one-instance box open"
ends_on_term "$desktop_pid" "the desktop program"
desktop_pid=""
echo PASS
