#!/usr/bin/env bash
# tessivo-cli drivers: one line per driver, index and menu text; the test pattern first when
# asked for by flag or environment, the devices after it in the same order either way.
set -euo pipefail
cli="$1"
fail() { echo "FAIL: $*" >&2; exit 1; }
unset TESSIVO_TEST_PATTERN

with="$("$cli" drivers --test-pattern)" || fail "drivers --test-pattern failed"
first="$(printf '%s\n' "$with" | head -n 1)"
[[ "$first" =~ ^0\ Test\ Pattern,\ \ \ videotestsrc\ \(GStreamer\ 1\.[0-9.]+\)$ ]] ||
    fail "first line: '$first'"
[ "$(TESSIVO_TEST_PATTERN=1 "$cli" drivers)" = "$with" ] || fail "the environment differs"

without="$("$cli" drivers 2> /dev/null)" || fail "drivers failed"
if printf '%s\n' "$without" | grep -q "Test Pattern"; then fail "test pattern not asked for"; fi
# Same devices, indexes moved on by one.
renumbered="$(printf '%s\n' "$with" | tail -n +2 | while read -r n rest; do echo "$((n - 1)) $rest"; done)"
[ "$renumbered" = "$(printf '%s\n' "$without" | head -n 9)" ] || fail "device order differs"
[ "$(printf '%s\n' "$with" | wc -l)" -le 10 ] || fail "more than ten drivers"

"$cli" drivers --help | grep -q -- "--test-pattern" || fail "drivers --help"
if "$cli" drivers extra 2> /dev/null; then fail "an extra argument was accepted"; fi
echo "drivers test: ok"
