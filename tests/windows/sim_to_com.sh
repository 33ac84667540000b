#!/usr/bin/env bash
# Usage: com_pair.sh sim_to_com.sh [--when-open] COLS ROWS BAUD SIM... -- TEST...
# TEST is given the first port of com_pair.sh's pair (VARNOCK_TEST_PORT) and the
# frame (VARNOCK_TEST_COLS, _ROWS, _BAUD); once it creates the trigger file
# VARNOCK_TEST_TRIGGER (with --when-open: once it opens the port), SIM sends
# into the other end. In SIM's arguments @DEVICE@ is that end's Linux path and
# @PORT@ its COM name. Exits with TEST's status, or 1 when SIM failed.
set -euo pipefail
when_open=false
if [ "${1:-}" = --when-open ]; then
  when_open=true
  shift
fi
cols=$1 rows=$2 baud=$3
shift 3
sim=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do sim+=("$1"); shift; done
[ $# -gt 1 ] || { echo "usage: $0 [--when-open] COLS ROWS BAUD SIM... -- TEST..." >&2; exit 2; }
shift
IFS=, read -r port peer_port <<<"${VARNOCK_COM_PAIR:?run me through com_pair.sh}"
IFS=, read -r device peer_device <<<"$VARNOCK_COM_PAIR_DEVICES"

dir=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

# Held open here, so that a side closed by its user (the viewer's start-up probe
# opens and closes each port) never hangs up the pair.
exec 7<>"$device" 8<>"$peer_device"

export VARNOCK_TEST_PORT=$port VARNOCK_TEST_TRIGGER=$dir/go VARNOCK_TEST_BAUD=$baud
export VARNOCK_TEST_COLS=$cols VARNOCK_TEST_ROWS=$rows
"$@" 7>&- 8>&- &
test_pid=$!
pids+=("$test_pid")

for i in "${!sim[@]}"; do
  sim[$i]=${sim[$i]//@DEVICE@/$peer_device}
  sim[$i]=${sim[$i]//@PORT@/$peer_port}
done
# Whether a process other than this script holds the port's terminal open.
opened_by_test() {
  local fd
  for fd in /proc/[0-9]*/fd/*; do
    case $fd in /proc/$$/*) continue ;; esac
    [ "$fd" -ef "$device" ] && return 0
  done
  return 1
}
while [ ! -e "$dir/go" ] && kill -0 "$test_pid" 2>/dev/null; do
  if $when_open && opened_by_test; then
    # The open empties the line once it has set it: a second for that.
    sleep 1
    touch "$dir/go"
    break
  fi
  sleep 0.05
done
sim_pid=
if [ -e "$dir/go" ]; then
  "${sim[@]}" >"$dir/sim.out" 2>&1 7>&- 8>&- &
  sim_pid=$!
  pids+=("$sim_pid")
fi
test_status=0
wait "$test_pid" || test_status=$?
sim_status=0
if [ -n "$sim_pid" ]; then
  # Still sending when the test was done: ended here, which is no failure of its own.
  if kill -0 "$sim_pid" 2>/dev/null; then
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" || true
  else
    wait "$sim_pid" || sim_status=$?
  fi
  if [ "$sim_status" -ne 0 ]; then
    echo "the simulator failed ($sim_status):" >&2
    cat "$dir/sim.out" >&2
  fi
fi
[ "$test_status" -ne 0 ] && exit "$test_status"
[ "$sim_status" -ne 0 ] && exit 1
exit 0
