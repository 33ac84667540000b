#!/usr/bin/env bash
# Builds Varnock and runs every test:
#   1. the plain build and its whole suite;
#   2. the run command's unity build of the viewer, the simulator and varnock-ports;
#   3. the whole suite again, built with AddressSanitizer and
#      UndefinedBehaviorSanitizer (a finding fails the run);
#   4. the libFuzzer targets, each for a bounded time on its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)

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
