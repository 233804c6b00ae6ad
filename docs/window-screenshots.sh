#!/usr/bin/env bash
# Takes the screenshots in docs/ of the windows as a user meets them under a window manager
# (openbox on Xvfb): the first window of a new user, the schedule bar with a schedule marked
# active, the Schedule Entry dialog and a snapped still image zoomed in. The records are made
# through the dialogs themselves. Needs xvfb, openbox, imagemagick, xdotool.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
out="$root/docs"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

work="$(mktemp -d)"
pid=""
wm=""
cp "$build/app/tessivo" "$work/tessivo-windows"
cleanup() {
    for p in $pid $wm; do kill "$p" 2> /dev/null || true; wait "$p" 2> /dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

openbox > /dev/null 2>&1 &
wm=$!
sleep 1
export TESSIVO_HOME="$work/user/home" XDG_CONFIG_HOME="$work/user/config"
"$build/app/cli/tessivo-cli" install > /dev/null
"$work/tessivo-windows" --test-pattern --nosplash 2> /dev/null &
pid=$!

window() {
    for _ in $(seq 50); do
        if w="$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1)" && [ -n "$w" ]; then
            echo "$w"; return 0
        fi
        sleep 0.1
    done
    echo "no window '$1'" >&2; return 1
}
# at WINDOW X Y TEXT: replaces the text of the box at that point of the window.
at() {
    xdotool mousemove --window "$1" "$2" "$3" click --repeat 3 1
    xdotool key ctrl+a type "$4"
}

w="$(window '^Tessivo$')"
sleep 2
import -frame -window "$w" "$out/first-window.png"

# A transfer, through Edit > Transfers...
xdotool windowactivate --sync "$w" key alt+e
sleep 0.3
xdotool key t
t="$(window '^Transfer Entry$')"
sleep 0.5
xdotool key ctrl+a type "Roof"
xdotool key Tab type "ftp.example.org"
xdotool key Tab type "cam"
xdotool key Tab Tab Tab type "pics"
xdotool key Tab type "roof"
xdotool key Return
sleep 1

# A schedule, through Edit > Schedules...: 8:00 AM to 6:30 PM every 5 minutes.
xdotool windowactivate --sync "$w" key alt+e
sleep 0.3
xdotool key s
s="$(window '^Schedule Entry$')"
sleep 0.5
xdotool key ctrl+a type "Daytime"
at "$s" 115 121 8
at "$s" 252 121 00
at "$s" 115 151 6
at "$s" 252 151 30
at "$s" 150 222 5
xdotool mousemove --window "$s" 331 151 click 1
sleep 0.3
xdotool key Down Return
sleep 0.3
import -frame -window "$s" "$out/schedule-entry.png"
xdotool key Return
sleep 1

# Its row selected and marked active with the keyboard. The bar is docked at the bottom: its
# first row lies at a fixed height above the window's lower edge.
height="$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^HEIGHT=//p')"
xdotool mousemove --window "$w" 122 $((height - 231)) click 1
xdotool key space
sleep 0.5
import -frame -window "$w" "$out/schedule-bar.png"

# A snapped frame, zoomed to twice its size by a double click.
xdotool windowactivate --sync "$w" key ctrl+f
sleep 1
xdotool mousemove --window "$w" 400 150 click --repeat 2 1
sleep 0.5
import -frame -window "$w" "$out/still-zoomed.png"
echo "screenshots in $out"
