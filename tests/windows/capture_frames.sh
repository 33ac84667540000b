#!/usr/bin/env bash
# Usage: capture_frames.sh WINE_RUN CAPTURE_EXE LINUX_SIM  (VARNOCK_WINEPREFIX: the prefix)
# varnock-capture.exe records a known stream that the Linux simulator replays
# in a loop into COMn. Where in the loop the recording starts depends on when
# the port was opened; from there on nothing may be lost or changed: the raw
# file must be an unbroken run of the looped stream, and each frame file the
# raw file's next M x N bytes. The files go to a folder named in Chinese and
# French, which the ANSI code page of a Western system cannot spell.
set -euo pipefail
# Wine reads the command line in the locale's encoding.
export LC_ALL=C.UTF-8
wine_run=$1 capture=$2 sim=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cols=40 rows=30 frames=3
size=$((cols * rows))
head -c $((size * 2 + 77)) /dev/urandom >"$work/stream.bin"
out="$work/图像 é"
raw="$out/原始.bin"

env WINEPREFIX="$VARNOCK_WINEPREFIX" "$here/com_pair.sh" "$here/sim_to_com.sh" --when-open "$cols" "$rows" 115200 \
  "$sim" --device @DEVICE@ --replay "$work/stream.bin" --loop --baud 115200 -- \
  bash -c '"$1" "$2" --port "$VARNOCK_TEST_PORT" --cols "$3" --rows "$4" --protocol default \
             --format pgm --frames "$5" --seconds 60 --out "$6" --raw "$7"' \
  _ "$wine_run" "$capture" "$cols" "$rows" "$frames" "$out" "$raw"

hex() { od -An -v -tx1 "$@" | tr -d ' \n'; }
raw_size=$(stat -c %s "$raw")
[ "$raw_size" -ge $((size * frames)) ] || { echo "raw file of $raw_size bytes" >&2; exit 1; }
loops=$((raw_size / $(stat -c %s "$work/stream.bin") + 2))
looped=$(for _ in $(seq "$loops"); do hex "$work/stream.bin"; done)
raw_hex=$(hex "$raw")
[[ $looped == *"$raw_hex"* ]] || { echo "the raw file is no unbroken run of the stream" >&2; exit 1; }
for i in $(seq "$frames"); do
  file=$(printf '%s/frame-%06d.pgm' "$out" "$i")
  header=$(head -c 13 "$file" | tr '\n' ' ')
  [ "$header" = "P5 $cols $rows 255 " ] || { echo "$file: header \"$header\"" >&2; exit 1; }
  [ "$(tail -c "$size" "$file" | hex)" = "${raw_hex:$(((i - 1) * size * 2)):$((size * 2))}" ] \
    || { echo "$file is not bytes $(((i - 1) * size)).. of the raw file" >&2; exit 1; }
done
extra=$(find "$out" -mindepth 1 ! -name 'frame-00000[1-3].pgm' ! -name 原始.bin)
[ -z "$extra" ] || { echo "unexpected files: $extra" >&2; exit 1; }
echo "$frames frames and $raw_size raw bytes recorded intact"
