#!/usr/bin/env bash
# Usage: scripted_tools.sh WINE_RUN SIM_EXE CAPTURE_EXE  (VARNOCK_WINEPREFIX: the prefix)
# The simulator and the recorder built with the scripted driver, which acts on
# VARNOCK_SCRIPTED_DRIVER as real drivers do and Wine's terminals cannot:
# - a device that takes no byte, so that a write without a timeout would never
#   complete: Ctrl+C still ends the simulator within a second, in order;
# - a driver that reports an overrun and a framing error: the recorder's
#   summary tells them.
set -uo pipefail
wine_run=$1 sim=$2 capture=$3
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "scripted_tools.sh: $*" >&2; exit 1; }
text() { tr -d '\r' <"$1"; }

VARNOCK_SCRIPTED_DRIVER='COM40:stall' "$wine_run" "$sim" --device COM40 --cols 64 --rows 48 --baud 115200 \
  --protocol default --pattern gradient >"$work/sim.out" 2>"$work/sim.err" &
pid=$!
# Wine's start, the open, and writes that the device does not take.
sleep 4
kill -0 "$pid" 2>/dev/null || fail "the simulator ended before Ctrl+C: $(text "$work/sim.err")"
kill -INT "$pid"
start=$(date +%s%N)
deadline=$((SECONDS + 10))
while kill -0 "$pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.02; done
elapsed=$((($(date +%s%N) - start) / 1000000))
kill -0 "$pid" 2>/dev/null && fail "the simulator still runs 10 s after Ctrl+C (stuck in a write)"
wait "$pid"
status=$?
pid=
echo "the simulator ended ${elapsed} ms after Ctrl+C"
[ "$elapsed" -lt 1000 ] || fail "the simulator took ${elapsed} ms to end after Ctrl+C"
[ "$status" -eq 0 ] || fail "Ctrl+C ended the simulator with status $status: $(text "$work/sim.err")"

# One frame of 8 x 4 bytes, sent once the port is set up, with an overrun and a framing error.
head -c 32 /dev/urandom >"$work/frame.bin"
feed="Z:${work//\//\\}\\frame.bin"
VARNOCK_SCRIPTED_DRIVER="COM41:overrun,feed=$feed" "$wine_run" "$capture" --device COM41 --cols 8 --rows 4 \
  --protocol default --frames 1 --seconds 30 --out "$work/out" >"$work/capture.out" 2>"$work/capture.err"
status=$?
[ "$status" -eq 0 ] || fail "the recorder ended with status $status: $(text "$work/capture.err")"
summary=$(text "$work/capture.err")
echo "$summary"
[[ $summary == *"1 frame, 32 bytes"*"2 line errors (bytes lost or damaged before they were read)"* ]] \
  || fail "the summary tells no line errors: $summary"
echo "scripted_tools.sh: passed"
