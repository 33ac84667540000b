#!/usr/bin/env bash
# Builds Varnock and runs every test:
#   1. the plain build and its whole suite;
#   2. the run command's unity build of the viewer, the simulator and varnock-ports;
#   3. the whole suite again, built with AddressSanitizer and
#      UndefinedBehaviorSanitizer (a finding fails the run);
#   4. the libFuzzer targets, each for a bounded time on its seed corpus;
#   5. the Windows build (MinGW-w64, against a Qt for Windows built once and
#      cached) and its tests under Wine, on an X server of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)

# The Qt for Windows takes about 40 minutes of both cores when it is not in the
# cache yet: it builds beside the Linux stages, at the lowest priority, using
# the time they spend waiting on terminals and timers.
qt_log=$(mktemp)
setsid nice -n 19 bash scripts/windows/build-qt.sh >"$qt_log" 2>&1 &
qt_pid=$!
# A failed stage ends it (an interrupted Qt build goes on where it stopped next time).
trap 'kill -- -"$qt_pid" 2>/dev/null || true' EXIT

echo "== plain build"
cmake --preset test >/dev/null
cmake --build --preset test -j "$jobs"
ctest --preset test -j "$jobs"

# What scripts/run.sh builds, as it builds it: a name two files of one
# library share breaks only a unity build, and should break here first.
echo "== unity build of the run command"
cmake --preset run >/dev/null
cmake --build --preset run -j "$jobs"

echo "== sanitizer build"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"

echo "== fuzzers"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz

echo "== Windows build, tested under Wine"
if ! wait "$qt_pid"; then
  cat "$qt_log" >&2
  exit 1
fi
trap - EXIT
grep -h 'for Windows built in' "$qt_log" || echo "Qt for Windows: from the cache"
VARNOCK_QT_WINDOWS=$(tail -n 1 "$qt_log")
export VARNOCK_QT_WINDOWS
rm -f "$qt_log"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset windows -j "$jobs"
