#!/usr/bin/env bash
# Builds what it runs (the viewer, the simulator and varnock-ports, nothing
# else) and starts the viewer. Unless a USB or ACM adapter is attached, it also
# starts the simulator as the first free COM number, so there are live frames
# to look at; the simulator stops with the viewer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
No display found. Varnock is a desktop program: start it from a desktop session,
or inside a virtual X server, for example:
    xvfb-run -a -s '-screen 0 1280x1024x24' bash scripts/run.sh
MSG
  exit 1
fi

# A folder of its own, without tests and benchmarks, built as a unity build
# (each library's sources compiled together): about half the compile time of
# the test command's build/ for these three programs.
dir=build-run
cmake --preset run >/dev/null
cmake --build --preset run -j "$(nproc)"
ports=$dir/tools/varnock-ports

sim_pid=
adapters=$("$ports" --adapters)
if [ -n "$adapters" ]; then
  listed=$(awk '{ printf "%s%s (%s)", (NR > 1 ? ", " : ""), $1, $2 }' <<<"$adapters")
  echo "USB or ACM adapter attached, no simulator started: $listed. Choose your device's COM number and rate in the viewer."
else
  # An adapter this user may not read and write is not listed; say why.
  for device in /dev/ttyUSB* /dev/ttyACM*; do
    if [ -e "$device" ]; then
      echo "$device is there but this user may not open it (no permission): see README, Troubleshooting." >&2
    fi
  done
  # Every name linked already: the viewer has ports of the user's own.
  link=$("$ports" --free-link) || exec "$dir/app/varnock"
  # The simulator prints its terminal once the link is made: the viewer,
  # which lists ports once at its start, finds it. Asking varnock-ports
  # instead would open every port each time (resetting some boards).
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  "$dir/tools/varnock-sim" --link "$link" --pattern moving >"$fifo" &
  sim_pid=$!
  trap 'kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null || true' EXIT
  exec 3<"$fifo"
  rm -f "$fifo"
  read -r -t 10 _ <&3 || { echo "The simulator did not start." >&2; exit 1; }
  port=${link^^}
  echo "No USB or ACM adapter attached: the simulator sends a moving picture as $port. Choose $port and 115200, press 确认设置, 打开串口, then 显示串口数据图像."
fi
"$dir/app/varnock" 3<&-
