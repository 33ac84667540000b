#!/usr/bin/env bash
# Starts the shipped viewer in a virtual X server and waits for its window to
# appear with its title. Usage: start_under_xvfb.sh VARNOCK
set -euo pipefail
viewer=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
  "$1" & pid=$!
  for _ in $(seq 100); do
    if xwininfo -root -tree | grep -q "\" Lumera(V1.1)\""; then
      xwininfo -root -tree | grep "Lumera"
      kill "$pid"; wait "$pid" 2>/dev/null || true
      exit 0
    fi
    kill -0 "$pid" 2>/dev/null || { echo "the viewer ended before its window appeared"; exit 1; }
    sleep 0.1
  done
  echo "no window titled \" Lumera(V1.1)\" within 10 s"
  xwininfo -root -tree | head -40
  kill "$pid"
  exit 1
' _ "$viewer"
