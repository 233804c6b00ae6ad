#!/usr/bin/env bash
# Sets everything up and starts Tessivo: packages, build, the installation step, the program.
# Arguments go to tessivo (for example --nosplash).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$build/app/cli/tessivo-cli" install
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat <<MSG
No display is set. To run Tessivo under a virtual X server:
    xvfb-run -a -s "-screen 0 1024x768x24" "$build/app/tessivo" $*
and, from another shell, take a screenshot with:
    DISPLAY=:99 import -window root shot.png   (use the display number xvfb-run chose)
MSG
    exit 0
fi
exec "$build/app/tessivo" "$@"
