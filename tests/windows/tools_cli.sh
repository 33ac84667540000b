#!/usr/bin/env bash
# varnock-sim, varnock-capture and the viewer for Windows under Wine, on the
# COM ports com_pair.sh made: the simulator refuses the ways to send Windows
# lacks, the recorder takes what the simulator sends over the pair, Ctrl+C
# (Wine turns SIGINT into it) ends both in order, a hang-up ends them with
# the device gone, and the viewer refuses X11 in one line.
# Usage: tools_cli.sh WINE_RUN SIM_EXE CAPTURE_EXE VIEWER_EXE (under com_pair.sh)
set -uo pipefail
wine_run=$1
sim=$2
capture=$3
viewer=$4
IFS=, read -r a b <<<"${VARNOCK_COM_PAIR:?run under com_pair.sh}"
hang_up=${VARNOCK_COM_PAIR_HANG_UP:?run under com_pair.sh}
# Both terminals held open here, so that a program closing its port never ends
# socat: the pair lasts until the hang-up on request.
devices=${WINEPREFIX:?run under com_pair.sh}/dosdevices
exec 7<>"$(readlink -f "$devices/com${a#COM}")" 8<>"$(readlink -f "$devices/com${b#COM}")"
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
# A Linux path as the Windows programs name it.
winpath() { echo "Z:${1//\//\\}"; }
# Output without the CRs of Windows line ends.
text() { tr -d '\r' <"$1"; }

# Runs a program to its end: status in $status, stdout and stderr in $work/out, $work/err.
run() {
  timeout 60 "$wine_run" "$@" >"$work/out" 2>"$work/err"
  status=$?
}
# Starts a program in the background: its pid in $pid, output in $work/NAME.out and .err.
start() {
  local name=$1; shift
  "$wine_run" "$@" >"$work/$name.out" 2>"$work/$name.err" &
  pid=$!
  pids+=("$pid")
}
# Waits up to $2 seconds for process $1 to end; its status in $status (124: still running).
finish() {
  local deadline=$((SECONDS + $2))
  while kill -0 "$1" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
  if kill -0 "$1" 2>/dev/null; then
    status=124
  else
    wait "$1"
    status=$?
  fi
}
# Waits up to 30 seconds for file $1 to be there and hold at least $2 bytes.
wait_for_bytes() {
  local deadline=$((SECONDS + 30))
  while { [ ! -e "$1" ] || [ "$(stat -c %s "$1")" -lt "$2" ]; } && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.2; done
}

# The simulator: Windows has no pseudo-terminals and no links.
for args in "" "--frames 3" "--link com3"; do
  run "$sim" $args
  [ "$status" -eq 2 ] || fail "varnock-sim $args ended with status $status, not 2"
  grep -qE "^varnock-sim: (a new pseudo-terminal|--link) is not available on Windows: use --device COMn$" \
    <(text "$work/err") || fail "varnock-sim $args said: $(text "$work/err")"
done
run "$sim" --version
[ "$status" -eq 0 ] || fail "varnock-sim --version ended with status $status"
run "$sim" --help
grep -q "^Windows has no pseudo-terminals" <(text "$work/out") || fail "varnock-sim --help says nothing of Windows"

# Three frames over the pair, cut and written by the recorder; then Ctrl+C ends the simulator in order.
frames=$work/frames
start capture "$capture" --device "$b" --cols 8 --rows 4 --protocol custom --frames 3 --format pgm \
  --out "$(winpath "$frames")" --raw "$(winpath "$work/rec.bin")"
capture_pid=$pid
wait_for_bytes "$work/rec.bin" 0  # made once the port is open
start sim "$sim" --device "$a" --cols 8 --rows 4 --protocol custom --gap 50
sim_pid=$pid
finish "$capture_pid" 60
[ "$status" -eq 0 ] || fail "the recorder ended with status $status: $(text "$work/capture.err")"
grep -q "^varnock-capture: 3 frames" <(text "$work/capture.err") || fail "the recorder said: $(text "$work/capture.err")"
for n in 1 2 3; do
  file=$frames/frame-00000$n.pgm
  cmp -s <(head -c 11 "$file" 2>/dev/null) <(printf 'P5\n8 4\n255\n') && [ "$(stat -c %s "$file")" -eq 43 ] \
    || fail "frame $n is not an 8 x 4 PGM: $(ls -la "$frames" 2>&1)"
done
[ "$(ls -A "$frames" | wc -l)" -eq 3 ] || fail "more than the frames in $frames: $(ls -A "$frames")"
[ "$(text "$work/sim.out")" = "\\\\.\\$a" ] || fail "the simulator's first line: $(text "$work/sim.out")"
kill -INT "$sim_pid"
finish "$sim_pid" 20
[ "$status" -eq 0 ] || fail "Ctrl+C ended the simulator with status $status: $(text "$work/sim.err")"

# A recording replayed from a folder named in Chinese and French, which the
# ANSI code page of a Western system cannot spell, recorded into another:
# names reach the programs whole (Wine reads the command line in the locale's encoding).
named="$work/录音 é"
mkdir "$named"
head -c 3000 /dev/urandom >"$named/流.bin"
LC_ALL=C.UTF-8 start capture "$capture" --device "$b" --frames 0 --raw "$(winpath "$named/收到.bin")"
capture_pid=$pid
wait_for_bytes "$named/收到.bin" 0
LC_ALL=C.UTF-8 start sim "$sim" --device "$a" --replay "$(winpath "$named/流.bin")"
sim_pid=$pid
finish "$sim_pid" 30
[ "$status" -eq 0 ] || fail "the replay ended with status $status: $(text "$work/sim.err")"
wait_for_bytes "$named/收到.bin" 3000
kill -INT "$capture_pid"
finish "$capture_pid" 20
cmp -s "$named/流.bin" "$named/收到.bin" || fail "the replay did not arrive whole: $(ls -la "$named" 2>&1)"

# Ctrl+C ends the recorder in order: the summary, status 0, every byte in the raw file.
start sim "$sim" --device "$a" --cols 8 --rows 4
sim_pid=$pid
start capture "$capture" --device "$b" --cols 8 --rows 4 --frames 0 --raw "$(winpath "$work/all.bin")"
capture_pid=$pid
wait_for_bytes "$work/all.bin" 1000
kill -INT "$capture_pid"
finish "$capture_pid" 20
[ "$status" -eq 0 ] || fail "Ctrl+C ended the recorder with status $status: $(text "$work/capture.err")"
grep -q "^varnock-capture: 0 frames" <(text "$work/capture.err") || fail "the recorder said: $(text "$work/capture.err")"
kill -INT "$sim_pid"
finish "$sim_pid" 20

# A hang-up (socat ends, as an unplugged device would) ends both with the device gone.
start sim "$sim" --device "$a" --cols 8 --rows 4
sim_pid=$pid
start capture "$capture" --device "$b" --cols 8 --rows 4 --frames 0 --raw "$(winpath "$work/gone.bin")"
capture_pid=$pid
wait_for_bytes "$work/gone.bin" 1000
: >"$(sed 's/^Z://; s/\\/\//g' <<<"$hang_up")"
finish "$capture_pid" 20
[ "$status" -eq 1 ] || fail "the hang-up ended the recorder with status $status, not 1"
grep -qF "the device \\\\.\\$b went away" <(text "$work/capture.err") || fail "the recorder said: $(text "$work/capture.err")"
finish "$sim_pid" 20
[ "$status" -eq 1 ] || fail "the hang-up ended the simulator with status $status, not 1"
grep -qE "^varnock-sim: (the output hung up|writing failed) \(\\\\\\\\.\\\\$a\)" <(text "$work/sim.err") \
  || fail "the simulator said: $(text "$work/sim.err")"

# The viewer: X11 is not there on Windows, and it says so in one line. (Wine
# keeps QT_* variables from Windows programs: QT_QPA_PLATFORM=xcb cannot be
# tried here.)
run "$viewer" -platform xcb
[ "$status" -eq 1 ] || fail "the viewer with -platform xcb ended with status $status, not 1"
[ "$(text "$work/err")" = "varnock: no display: -platform names X11 (xcb), which Windows does not have; without it the viewer opens on the desktop" ] \
  || fail "the viewer with -platform xcb said: $(text "$work/err")"

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
