#!/usr/bin/env bash
# Renews docs/screenshot.png and docs/screenshot-en.png: the viewer showing a simulated
# frame under Xvfb, in Chinese and in English.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset test >/dev/null
cmake --build --preset test -j "$(nproc)" --target varnock-sim varnock-screenshot

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
  build/tools/varnock-sim --link com1 --pattern moving --gap 1000 >/dev/null & sim=$!
  trap "kill $sim 2>/dev/null" EXIT
  for _ in $(seq 50); do [ -e "$XDG_CONFIG_HOME/varnock/ports/com1" ] && break; sleep 0.1; done
  build/tools/varnock-screenshot docs/screenshot.png
  build/tools/varnock-screenshot --language en docs/screenshot-en.png
'
echo "wrote docs/screenshot.png and docs/screenshot-en.png"
