#!/usr/bin/env bash
# Usage: capture_frames.sh WINE_RUN CAPTURE_EXE LINUX_SIM
# varnock-capture.exe records a known stream that the Linux simulator replays
# into COMn: each frame file must hold its slice of the stream, the raw file
# the whole stream.
set -euo pipefail
wine_run=$1 capture=$2 sim=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cols=40 rows=30 frames=3
size=$((cols * rows))
head -c $((size * frames)) /dev/urandom >"$work/stream.bin"

"$here/sim_to_com.sh" --when-open "$cols" "$rows" 115200 \
  "$sim" --device @DEVICE@ --replay "$work/stream.bin" --baud 115200 -- \
  bash -c '"$1" "$2" --port "$VARNOCK_TEST_PORT" --cols "$3" --rows "$4" --protocol default \
             --format pgm --frames "$5" --seconds 60 --out "$6" --raw "$6/raw.bin"' \
  _ "$wine_run" "$capture" "$cols" "$rows" "$frames" "$work/out"

cmp "$work/stream.bin" "$work/out/raw.bin"
for i in $(seq "$frames"); do
  file=$(printf '%s/out/frame-%06d.pgm' "$work" "$i")
  header=$(head -c 15 "$file" | tr '\n' ' ')
  [ "$header" = "P5 $cols $rows 255 " ] || { echo "$file: header \"$header\"" >&2; exit 1; }
  tail -c "$size" "$file" | cmp - <(dd if="$work/stream.bin" bs="$size" skip=$((i - 1)) count=1 status=none)
done
extra=$(find "$work/out" -mindepth 1 ! -name 'frame-00000[1-3].pgm' ! -name raw.bin)
[ -z "$extra" ] || { echo "unexpected files: $extra" >&2; exit 1; }
echo "3 frames and the raw stream recorded intact"
