#!/usr/bin/env bash
# run_fuzzer.sh FUZZER SEEDS SECONDS: fuzzes for SECONDS, new inputs going to a
# scratch folder so the seed corpus in the repository stays as it is; a
# failing input is kept in FUZZER-artifacts/ beside where it ran.
set -euo pipefail
fuzzer=$1 seeds=$2 seconds=$3
artifacts=$PWD/$(basename "$fuzzer")-artifacts
mkdir -p "$artifacts"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$scratch" "$seeds" 2>&1 | tail -n 40
exit "${PIPESTATUS[0]}"
