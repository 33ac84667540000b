#!/usr/bin/env bash
# Renews docs/screenshot-windows.png: the Windows viewer under Wine on Xvfb,
# showing what the Linux simulator sends through COM3 (a link in the Wine
# prefix to the simulator's pseudo-terminal).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/setup.sh
cmake --preset test >/dev/null
cmake --build --preset test -j "$(nproc)" --target varnock-sim
VARNOCK_QT_WINDOWS=$(bash scripts/windows/build-qt.sh | tail -n 1)
export VARNOCK_QT_WINDOWS
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)" --target varnock-screenshot

prefix=$(mktemp -d)/wine
sim_out=$(mktemp)
trap 'kill "$sim" 2>/dev/null || true; rm -rf "$(dirname "$prefix")" "$sim_out"' EXIT
export VARNOCK_WINEPREFIX=$prefix
bash scripts/windows/wine-prefix.sh "$prefix"

build/tools/varnock-sim --pattern moving --gap 1000 >"$sim_out" &
sim=$!
for _ in $(seq 50); do [ -s "$sim_out" ] && break; sleep 0.1; done
ln -s "$(head -n 1 "$sim_out")" "$prefix/dosdevices/com3"

unset QT_QPA_PLATFORM
xvfb-run -a -s '-screen 0 1280x1024x24' \
  build-windows/wine-run.sh build-windows/tools/varnock-screenshot.exe docs/screenshot-windows.png COM3
echo "wrote docs/screenshot-windows.png"
