#!/usr/bin/env bash
# Makes the Wine prefix PREFIX once, without the Mono and Gecko prompts, so that its first-run
# output never mixes with a program's, and starts its server and system processes when none
# run. Those outlive the programs, and would hold open the output of the program that started
# them (ctest would wait for them): started here, they hold none. Several callers at once wait
# for one to do it.
set -euo pipefail
prefix=$1
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
warm_up() {
  # A server stays a minute after its last program; one that runs already keeps running.
  # The lock stays ours: nothing started here may hold its descriptor.
  wineserver -p60 </dev/null >/dev/null 2>&1 9>&- || true
  wine cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
}
if [ -f "$prefix/.varnock-ready" ]; then
  warm_up
  exit 0
fi
wineboot -i </dev/null >/dev/null 2>&1 9>&-
wineserver -w
# Wine links the user's Pictures, Documents... to the Linux home's: a test's snapshots stay
# in the prefix instead.
find "$prefix/drive_c/users" -mindepth 2 -maxdepth 2 -type l | while read -r link; do
  rm "$link"
  mkdir "$link"
done
touch "$prefix/.varnock-ready"
warm_up
