#!/usr/bin/env bash
# Runs COMMAND with two Windows COM ports joined to each other: socat makes a
# pair of pseudo-terminals, linked as $WINEPREFIX/dosdevices/comA and comB, so
# that what a Windows program writes to COMA arrives on COMB and back.
#   com_pair.sh COMMAND [ARGS...]
# COMMAND sees
#   VARNOCK_COM_PAIR=COMA,COMB     the two ports (A, B >= 3)
#   VARNOCK_COM_PAIR_DEVICES=A,B   their pseudo-terminals' Linux paths
#   VARNOCK_COM_ABSENT=COMC        a number no link names while it runs
#   VARNOCK_COM_PAIR_HANG_UP=PATH  a Windows path: creating that file ends socat,
#                                  so both ports hang up as an unplugged device does
# The numbers are taken under locks in the prefix, so runs side by side get
# ports of their own. COMMAND's output (stdout and stderr) comes out on
# stdout. Everything goes again when COMMAND ends; its exit status is this
# script's.
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: com_pair.sh COMMAND [ARGS...]" >&2; exit 2; }
prefix=${WINEPREFIX:-${VARNOCK_WINEPREFIX:-}}
[ -n "$prefix" ] || { echo "com_pair.sh: WINEPREFIX is not set" >&2; exit 2; }
export WINEPREFIX=$prefix
top=$(cd "$(dirname "$0")/../.." && pwd)
# The prefix first: wineboot makes its dosdevices folder.
bash "$top/scripts/windows/wine-prefix.sh" "$prefix" || exit 1
devices=$prefix/dosdevices
# Wine's server gets a terminal of ours as its controlling terminal and dumps
# its objects on stderr when a hang-up sends it SIGHUP: started here, it
# writes nowhere.
wineserver -p3 </dev/null >/dev/null 2>&1

work=$(mktemp -d)
socat_pid=
watcher_pid=
command_pid=
taken=()
cleanup() {
  [ -n "$command_pid" ] && kill "$command_pid" 2>/dev/null
  [ -n "$watcher_pid" ] && kill "$watcher_pid" 2>/dev/null
  [ -n "$socat_pid" ] && kill "$socat_pid" 2>/dev/null && wait "$socat_pid" 2>/dev/null
  for n in "${taken[@]}"; do rm -rf "$devices/com$n" "$devices/.com$n.lock"; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# Three numbers from 3 up (Wine rewrites com1 at each start) that no other run
# holds. A lock is a folder with its run's pid (no descriptor that Wine or
# socat would inherit and hold on); a killed run's lock and link are ours to take.
take() {
  local lock=$devices/.com$1.lock pid
  if ! mkdir "$lock" 2>/dev/null; then
    pid=$(cat "$lock/pid" 2>/dev/null)
    [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null || return 1
    rm -rf "$lock"
    mkdir "$lock" 2>/dev/null || return 1
  fi
  echo $$ >"$lock/pid"
  taken+=("$1")
  rm -f "$devices/com$1"
}
numbers=()
for n in $(seq 3 99); do
  take "$n" && numbers+=("$n")
  [ ${#numbers[@]} -eq 3 ] && break
done
[ ${#numbers[@]} -eq 3 ] || { echo "com_pair.sh: no free COM numbers in $devices" >&2; exit 1; }
a=${numbers[0]} b=${numbers[1]} absent=${numbers[2]}

socat pty,raw,echo=0,link="$work/a" pty,raw,echo=0,link="$work/b" 2>"$work/socat.log" &
socat_pid=$!
for _ in $(seq 100); do
  [ -L "$work/a" ] && [ -L "$work/b" ] && break
  sleep 0.05
done
if ! [ -L "$work/a" ] || ! [ -L "$work/b" ]; then
  echo "com_pair.sh: socat made no pair:" >&2
  cat "$work/socat.log" >&2
  exit 1
fi
# Straight to the terminals: socat removes its own links when it ends.
ln -s "$(readlink -f "$work/a")" "$devices/com$a"
ln -s "$(readlink -f "$work/b")" "$devices/com$b"

# The hang-up on request: socat ends and takes both masters with it.
(
  while [ ! -e "$work/hang-up" ]; do
    kill -0 "$socat_pid" 2>/dev/null || exit 0
    sleep 0.05
  done
  kill "$socat_pid" 2>/dev/null
) &
watcher_pid=$!

export VARNOCK_COM_PAIR="COM$a,COM$b"
export VARNOCK_COM_PAIR_DEVICES="$(readlink -f "$work/a"),$(readlink -f "$work/b")"
export VARNOCK_COM_ABSENT="COM$absent"
export VARNOCK_COM_PAIR_HANG_UP="Z:${work//\//\\}\\hang-up"
# Wine's server and system processes live on after the program that started
# them, holding its output open: ctest would wait for them before the test
# ends. So the output goes through a file that they may keep.
: >"$work/output"
"$@" >"$work/output" 2>&1 </dev/null &
command_pid=$!
tail -n +1 -s 0.1 --pid="$command_pid" -f "$work/output"
wait "$command_pid"
status=$?
command_pid=
exit "$status"
