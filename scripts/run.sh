#!/usr/bin/env bash
# Sets up what the programs need and starts Tessivo: the packages of packages-build.txt, a build
# of the programs (no tests or benchmarks), the installation step, the program.
# Run it as your own user: it calls sudo for apt-get itself. Arguments go to tessivo (for
# example --nosplash).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/refuse-sudo.sh" run.sh
"$root/scripts/install-deps.sh" build
"$root/scripts/build.sh" -DTESSIVO_BUILD_TESTS=OFF -DTESSIVO_BUILD_BENCH=OFF
"$build/app/cli/tessivo-cli" install
args=("$@")
# A first start without a camera still shows live video: the test pattern stands in for one.
if [ -z "$("$build/app/cli/tessivo-cli" drivers 2>/dev/null)" ] && [[ " $* " != *" --test-pattern "* ]]; then
    echo "run.sh: no video capture device found; starting with the test pattern (--test-pattern)."
    args+=(--test-pattern)
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # A display number nobody uses, and the access cookie in a file of our own, so that the
    # screenshot command below reaches the same server.
    n=99
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    auth="${XDG_RUNTIME_DIR:-/tmp}/tessivo-xvfb.auth"
    cat <<MSG
No display is set. To run Tessivo under a virtual X server:
    xvfb-run -n $n -f $auth -s "-screen 0 1024x768x24" $build/app/tessivo ${args[*]}
MSG
    if command -v import > /dev/null; then
        cat <<MSG
and, from another shell while it runs, take a screenshot with:
    XAUTHORITY=$auth DISPLAY=:$n import -window root shot.png
MSG
    fi
    exit 0
fi
exec "$build/app/tessivo" "${args[@]}"
