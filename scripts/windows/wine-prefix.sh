#!/usr/bin/env bash
# Makes the Wine prefix PREFIX once, without the Mono and Gecko prompts, so that its first-run
# output never mixes with a program's. Several callers at once wait for one to make it.
set -euo pipefail
prefix=$1
[ -f "$prefix/.varnock-ready" ] && exit 0
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
[ -f "$prefix/.varnock-ready" ] && exit 0
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot -i >/dev/null 2>&1
wineserver -w
# Wine links the user's Pictures, Documents... to the Linux home's: a test's snapshots stay
# in the prefix instead.
find "$prefix/drive_c/users" -mindepth 2 -maxdepth 2 -type l | while read -r link; do
  rm "$link"
  mkdir "$link"
done
touch "$prefix/.varnock-ready"
