#!/usr/bin/env bash
# Time from a clean clone to the viewer's window: clones REF (default HEAD) of
# this repository into a scratch folder and runs scripts/run.sh under Xvfb,
# without ccache, until the window titled " Lumera(V1.1)" appears. Prints the
# seconds and the CPU time run.sh used up to then (the compiler's, mostly).
# The Debian packages must be installed already (scripts/setup.sh).
# Usage: bench/first_start.sh [REF]
set -uo pipefail
repo=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
ref=${1:-HEAD}
commit=$(git -C "$repo" rev-parse --verify "$ref^{commit}") || exit 2

# A clean clone has no compiler cache.
export CCACHE_DISABLE=1
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER QT_QPA_PLATFORM
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/config XDG_RUNTIME_DIR=$scratch/home/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s%N)
git clone -q "$repo" "$scratch/varnock" && git -C "$scratch/varnock" checkout -q "$commit" || exit 1
cd "$scratch/varnock"
xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
  start=$1
  /usr/bin/time -o cpu.txt -f "%U %S" bash scripts/run.sh >run.log 2>&1 & timer=$!
  while kill -0 "$timer" 2>/dev/null; do
    if xwininfo -root -tree 2>/dev/null | grep -q "\" Lumera(V1.1)\""; then
      elapsed=$(( ($(date +%s%N) - start) / 100000000 ))
      echo "window after $((elapsed / 10)).$((elapsed % 10)) s"
      # Close the viewer; run.sh then stops the simulator and ends.
      for script in $(pgrep -P "$timer"); do
        for viewer in $(pgrep -P "$script" -x varnock); do kill "$viewer"; done
      done
      wait "$timer"
      exit 0
    fi
    sleep 0.2
  done
  echo "run.sh ended without a window:"; tail -20 run.log; exit 1
' _ "$start"
status=$?
[ -s cpu.txt ] && tail -1 cpu.txt | awk '{ printf "CPU time of run.sh: user %s s, system %s s\n", $1, $2 }'
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
grep -E "simulator|adapter" run.log
exit $status
