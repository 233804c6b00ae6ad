#!/usr/bin/env bash
# Builds the Debian package tessivo_VERSION_ARCH.deb into build-deb/ (a release build without
# tests or benchmarks). Install it with: apt install ./build-deb/tessivo_*.deb
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-deb}"
"$root/scripts/install-deps.sh" build
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTESSIVO_BUILD_TESTS=OFF -DTESSIVO_BUILD_BENCH=OFF
cmake --build "$build" -j "${JOBS:-$(nproc)}"
cd "$build"
cpack -G DEB
ls -l "$build"/tessivo_*.deb
