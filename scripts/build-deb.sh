#!/usr/bin/env bash
# Builds the Debian package tessivo_VERSION_ARCH.deb into build-deb/ (BUILD_DIR overrides): a
# Release build of the programs, without tests or benchmarks, installed under /usr. Extra
# arguments go to cmake (test.sh adds -DTESSIVO_WERROR=ON). Install it with:
#   sudo apt install ./build-deb/tessivo_*.deb
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-deb}"
"$root/scripts/refuse-sudo.sh" build-deb.sh
"$root/scripts/install-deps.sh" build
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DTESSIVO_BUILD_TESTS=OFF -DTESSIVO_BUILD_BENCH=OFF "$@"
cmake --build "$build" -j "${JOBS:-$(nproc)}"
rm -f "$build"/tessivo_*.deb
(cd "$build" && cpack -G DEB > /dev/null)
ls -l "$build"/tessivo_*.deb
