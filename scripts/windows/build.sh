#!/usr/bin/env bash
# Builds the Windows programs in build-windows/ with MinGW-w64, against the Windows Qt that
# build-qt.sh makes (or finds in its cache).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/setup.sh
VARNOCK_QT_WINDOWS=$(bash scripts/windows/build-qt.sh | tail -n 1)
export VARNOCK_QT_WINDOWS
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"
