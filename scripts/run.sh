#!/usr/bin/env bash
# Sets everything up and starts Tessivo: packages, build, the installation step, the program.
# Arguments go to tessivo (for example --nosplash).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$build/app/cli/tessivo-cli" install
args=("$@")
# A first start without a camera still shows live video: the test pattern stands in for one.
if [ -z "$("$build/app/cli/tessivo-cli" drivers 2>/dev/null)" ] && [[ " $* " != *" --test-pattern "* ]]; then
    echo "run.sh: no video capture device found; starting with the test pattern (--test-pattern)."
    args+=(--test-pattern)
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat <<MSG
No display is set. To run Tessivo under a virtual X server:
    xvfb-run -a -s "-screen 0 1024x768x24" "$build/app/tessivo" ${args[*]}
and, from another shell, take a screenshot with:
    DISPLAY=:99 import -window root shot.png   (use the display number xvfb-run chose)
MSG
    exit 0
fi
exec "$build/app/tessivo" "${args[@]}"
