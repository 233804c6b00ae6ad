#!/usr/bin/env bash
# Sets everything up and runs every check: the packages of both lists, formatting, a build with
# warnings as errors, CTest; then the Debian package as users get it (a Release build with
# warnings as errors) and its lintian check.
# Run it as your own user (it calls sudo for apt-get itself) or as root.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
"$root/scripts/refuse-sudo.sh" test.sh
"$root/scripts/install-deps.sh" build test
"$root/scripts/check-format.sh"
"$root/scripts/build.sh" -DTESSIVO_WERROR=ON -DTESSIVO_BUILD_TESTS=ON -DTESSIVO_BUILD_BENCH=ON "$@"
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j "${JOBS:-$(nproc)}")

# The Debian package as users get it: a Release build of the programs with warnings as errors
# (the optimiser warns of what the default build does not see), and lintian on the package: no
# error and no warning.
BUILD_DIR="${DEB_BUILD_DIR:-$root/build-deb}" "$root/scripts/build-deb.sh" -DTESSIVO_WERROR=ON
lintian --fail-on error,warning --tag-display-limit 0 "${DEB_BUILD_DIR:-$root/build-deb}"/tessivo_*.deb
echo "test.sh: the package passes lintian"

# ThreadSanitizer over the test binaries that start threads, in a build folder of its own: a data
# race fails the run. Only our own code is built with the sanitizer. Qt, GLib and GStreamer hand
# memory between their threads under locks it cannot see (futex-based mutexes, atomic reference
# counts), so the copies and frees that libraries built without it make themselves (those three,
# the C and C++ runtimes) are passed over (ignore_noninstrumented_modules); their pthread locks
# and wake-ups still count, and every access of our code is checked. Qt starts a process with vfork, whose child shares the program's memory:
# the sanitizer then takes the program itself for a forked child and would stop it at its next
# thread (die_after_fork).
tsan="${TSAN_BUILD_DIR:-$root/build-tsan}"
tsan_tests=(transfer/transfer_tests framework/framework_tests capture/capture_tests
    schedule/schedule_tests app/send/send_tests app/app_tests dialup/dialup_tests
    imaging/imaging_tests)
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIVO_SANITIZE=thread \
    -DTESSIVO_BUILD_TESTS=ON -DTESSIVO_BUILD_BENCH=OFF > /dev/null
cmake --build "$tsan" --parallel "${JOBS:-$(nproc)}" --target "${tsan_tests[@]##*/}"
tsan_options="halt_on_error=1 exitcode=66 history_size=4 ignore_noninstrumented_modules=1"
tsan_options+=" die_after_fork=0"
for test in "${tsan_tests[@]}"; do
    (cd "$tsan/tests/${test%/*}" &&
        QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="$tsan_options" "./${test##*/}" --gtest_brief=1)
done
echo "test.sh: no data race in ${tsan_tests[*]##*/}"
