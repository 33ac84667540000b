#!/usr/bin/env bash
# Builds Varnock and runs every test:
#   1. the plain build and its whole suite;
#   2. the whole suite again, built with AddressSanitizer and
#      UndefinedBehaviorSanitizer (a finding fails the run);
#   3. the libFuzzer targets, each for a bounded time on its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)

echo "== plain build"
bash scripts/build.sh build
(cd build && ctest --output-on-failure -j "$jobs")

echo "== sanitizer build"
bash scripts/build.sh build-sanitize -DVARNOCK_SANITIZE=address,undefined -DVARNOCK_BENCH=OFF
(
  cd build-sanitize
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/../tests/sanitizer/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  ctest --output-on-failure -j "$jobs"
)

echo "== fuzzers"
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVARNOCK_FUZZ=ON -DVARNOCK_SANITIZE=address,undefined -DBUILD_TESTING=OFF -DVARNOCK_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzzers
(
  cd build-fuzz
  export LSAN_OPTIONS=suppressions=$PWD/../tests/sanitizer/lsan.supp:print_suppressions=0
  ctest --output-on-failure -L fuzz
)
