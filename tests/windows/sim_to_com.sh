#!/usr/bin/env bash
# Usage: sim_to_com.sh [--when-open] COLS ROWS BAUD SIM... -- TEST...
# Joins two pseudo-terminals with socat and links them into the Wine prefix
# ($VARNOCK_WINEPREFIX) as the first free pair COMn, COMn+1 (n >= 3: Wine keeps
# COM1 and COM2 for the machine's own ports). TEST is given COMn; once it creates
# the trigger file (with --when-open: once the port is opened), SIM sends into
# the other end. In SIM's arguments @DEVICE@ is the other end's Linux path and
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
[ $# -gt 1 ] || { echo "usage: $0 COLS ROWS BAUD SIM... -- TEST..." >&2; exit 2; }
shift

prefix=${VARNOCK_WINEPREFIX:?the Wine prefix}
here=$(cd "$(dirname "$0")" && pwd)
bash "$here/../../scripts/windows/wine-prefix.sh" "$prefix"

dir=$(mktemp -d)
pids=()
links=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -f "${links[@]}"
  rm -rf "$dir"
}
trap cleanup EXIT

socat pty,raw,echo=0,link="$dir/a" pty,raw,echo=0,link="$dir/b" &
socat_pid=$!
pids+=("$socat_pid")
for _ in $(seq 100); do
  [ -e "$dir/a" ] && [ -e "$dir/b" ] && break
  sleep 0.05
done
a=$(readlink -f "$dir/a") b=$(readlink -f "$dir/b")
# Held open here, so that a side closed by its user (the viewer's start-up probe
# opens and closes each port) never hangs up the pair.
exec 7<>"$a" 8<>"$b"

# The first free pair of COM numbers; ln -s refuses a name that exists, so two
# runs at once never share one.
n=3
while :; do
  [ "$n" -lt 15 ] || { echo "no free pair of COM ports in $prefix" >&2; exit 1; }
  if ln -s "$a" "$prefix/dosdevices/com$n" 2>/dev/null; then
    links+=("$prefix/dosdevices/com$n")
    if ln -s "$b" "$prefix/dosdevices/com$((n + 1))" 2>/dev/null; then
      links+=("$prefix/dosdevices/com$((n + 1))")
      break
    fi
    rm -f "${links[-1]}"
    unset 'links[-1]'
  fi
  n=$((n + 1))
done

export VARNOCK_TEST_PORT=COM$n VARNOCK_TEST_TRIGGER=$dir/go VARNOCK_TEST_BAUD=$baud
export VARNOCK_TEST_COLS=$cols VARNOCK_TEST_ROWS=$rows
"$@" 7>&- 8>&- &
test_pid=$!

for i in "${!sim[@]}"; do
  sim[$i]=${sim[$i]//@DEVICE@/$b}
  sim[$i]=${sim[$i]//@PORT@/COM$((n + 1))}
done
# Whether a process other than this script holds the device open.
opened_by_test() {
  local fd
  for fd in /proc/[0-9]*/fd/*; do
    case $fd in /proc/$$/* | /proc/$socat_pid/*) continue ;; esac
    [ "$fd" -ef "$a" ] && return 0
  done
  return 1
}
while [ ! -e "$dir/go" ] && kill -0 "$test_pid" 2>/dev/null; do
  if $when_open && opened_by_test; then
    touch "$dir/go"
    break
  fi
  sleep 0.05
done
sim_status=0
if [ -e "$dir/go" ]; then
  "${sim[@]}" >"$dir/sim.out" 2>&1 7>&- 8>&- &
  sim_pid=$!
  pids+=("$sim_pid")
fi
test_status=0
wait "$test_pid" || test_status=$?
if [ -n "${sim_pid:-}" ]; then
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
