#!/usr/bin/env bash
# Installs the Debian packages Varnock builds, tests and runs with, when any is
# missing. Silent and quick when everything is already there.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-serialport-dev libgl-dev
  googletest libgtest-dev libbenchmark-dev
  fonts-wqy-microhei
  # The viewer's English: Qt's translation tools, and Qt's own texts in Chinese and English.
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  xvfb xauth x11-utils
  clang libclang-rt-14-dev
  dpkg-dev desktop-file-utils appstream man-db groff-base lintian gzip
  time
  # The Windows build: the cross compiler, Qt's build tool, Wine to test under, the
  # installer maker, and socat joining pseudo-terminals into COM port pairs.
  g++-mingw-w64-x86-64-posix ninja-build wine wine64 nsis socat
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
