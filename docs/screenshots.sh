#!/usr/bin/env bash
# Takes the screenshots in docs/ of the desktop program as built in build/, under Xvfb: the main
# window in each toolbar style, the about box, the splash, and the live video with a snapped,
# annotated still image. Needs xvfb, imagemagick, xdotool.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="$root/docs"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

work="$(mktemp -d)"
pid=""
# Each start has a base folder of its own, so a Tessivo running elsewhere for this user is no
# second instance.
cp "$build/app/tessivo" "$work/tessivo-screenshots"
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# start BUTTON_STYLE TOOLBAR_STYLE [ARGS]: a fresh user with those options, the program started.
start() {
    rm -rf "$work/user" && mkdir -p "$work/user"
    export TESSIVO_HOME="$work/user/home" XDG_CONFIG_HOME="$work/user/config"
    "$build/app/cli/tessivo-cli" install > /dev/null
    sed -i "s/^Button%20Style=.*/Button%20Style=$1/; s/^Toolbar%20Style=.*/Toolbar%20Style=$2/" \
        "$XDG_CONFIG_HOME/Brenlo/Tessivo.conf"
    shift 2
    # The test pattern stands in for a camera, so that no machine shows the no-driver boxes.
    "$work/tessivo-screenshots" --test-pattern "$@" 2> /dev/null &
    pid=$!
}
stop() {
    kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
}
window() {
    for _ in $(seq 50); do
        if w="$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1)" && [ -n "$w" ]; then
            echo "$w"; return 0
        fi
        sleep 0.1
    done
    echo "no window '$1'" >&2; return 1
}

for shot in "large-flat 0 1" "small-flat 1 1" "text-flat 2 1" "large-raised 0 0" "text-raised 2 0"; do
    set -- $shot
    start "$2" "$3" --nosplash
    w="$(window '^Tessivo$')"
    sleep 1
    # The mouse over Start Send: flat bars raise the button, the text bar turns its label blue.
    xdotool mousemove --window "$w" 275 58
    sleep 0.5
    import -window "$w" "$out/main-$1.png"
    stop
done

start 2 1
sleep 0.3
w="$(window 'StartupSplash|^tessivo$')" || true
import -window root -crop 520x316+252+226 "$out/splash.png"
stop

start 2 1 --nosplash
w="$(window '^Tessivo$')"
sleep 1
xdotool windowfocus --sync "$w" key --window "$w" alt+h
sleep 0.3
xdotool key a
a="$(window '^About Tessivo$')"
sleep 3  # the credits roll in
import -window "$a" "$out/about.png"
stop
# The live test pattern and, beside it, a snapped frame with a caption drawn on it: Single Frame,
# then the still image's Add Caption/Time Stamp with a new annotation.
start 2 1 --nosplash
w="$(window '^Tessivo$')"
sleep 2
xdotool windowfocus --sync "$w" key --window "$w" ctrl+f
sleep 1
xdotool mousemove 600 300 click 3
sleep 0.5
xdotool key c
a="$(window '^Annotation$')"
sleep 0.5
xdotool windowfocus --sync "$a" key ctrl+a type "Roof"
xdotool key Tab type "Roof camera"
xdotool key Return
sleep 1
import -window "$w" "$out/live-video.png"
stop
echo "screenshots in $out"
