#!/usr/bin/env bash
# Photographs for the detection benchmark: the sample pictures Debian's
# python3-skimage package ships in its data folder, unpacked (not installed)
# into the folder given. Quick when they are already there.
#   scripts/fetch_pictures.sh DIR
set -euo pipefail
dir=${1:?usage: fetch_pictures.sh DIR}
mkdir -p "$dir"
if compgen -G "$dir/*.png" >/dev/null; then
  exit 0
fi
if ! apt-cache show python3-skimage >/dev/null 2>&1; then
  echo "fetch_pictures.sh: apt knows no python3-skimage (apt-get update first?)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download -qq python3-skimage >/dev/null)
dpkg -x "$work"/python3-skimage_*.deb "$work/unpacked"
data=$(find "$work/unpacked" -type d -path '*skimage/data' | head -n 1)
if [ -z "$data" ]; then
  echo "fetch_pictures.sh: no skimage/data folder in the package" >&2
  exit 1
fi
find "$data" -maxdepth 1 -name '*.png' -exec cp {} "$dir/" \;
echo "fetch_pictures.sh: $(ls "$dir"/*.png | wc -l) pictures in $dir" >&2
