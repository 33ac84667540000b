#!/usr/bin/env bash
# Builds Varnock and starts the viewer. When no serial device would be listed,
# it also starts the simulator as COM1, so there are live frames to look at
# (choose COM1 and 115200, confirm, open, show); the simulator stops with the
# viewer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
No display found. Varnock is a desktop program: start it from a desktop session,
or inside a virtual X server, for example:
    xvfb-run -a -s '-screen 0 1280x1024x24' bash scripts/run.sh
MSG
  exit 1
fi

sim_pid=
if [ -z "$(build/tools/varnock-ports)" ]; then
  echo "No serial device found: starting the simulator as COM1 (moving pattern, 115200 baud)."
  build/tools/varnock-sim --link com1 --pattern moving >/dev/null &
  sim_pid=$!
  trap 'kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null || true' EXIT
  # The viewer lists ports once, at start: wait for the link.
  for _ in $(seq 50); do
    [ -n "$(build/tools/varnock-ports)" ] && break
    sleep 0.1
  done
fi
build/app/varnock
