#!/usr/bin/env bash
# varnock-ports for Windows under Wine, on the COM ports com_pair.sh made: the
# plain list holds the pair and not the absent number, and the questions that
# have no answer on Windows end with status 2 and say why.
# Usage: ports_cli.sh WINE_RUN VARNOCK_PORTS_EXE (under com_pair.sh)
set -uo pipefail
wine_run=$1
ports=$2
IFS=, read -r a b <<<"${VARNOCK_COM_PAIR:?run under com_pair.sh}"
absent=${VARNOCK_COM_ABSENT:?run under com_pair.sh}
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

out=$(mktemp)
trap 'rm -f "$out"' EXIT
# Runs varnock-ports; its output without the CRs of Windows line ends.
run() {
  "$wine_run" "$ports" "$@" >"$out" 2>&1
  status=$?
  text=$(tr -d '\r' <"$out")
}

run
list=$text
[ "$status" -eq 0 ] || fail "the list ended with status $status: $list"
for port in "$a" "$b"; do
  grep -qxF "$port \\\\.\\$port" <<<"$list" || fail "$port is not listed as \\\\.\\$port"
done
grep -q "^$absent " <<<"$list" && fail "the absent $absent is listed"

for option in --adapters --free-link; do
  run "$option"
  [ "$status" -eq 2 ] || fail "$option ended with status $status, not 2"
  grep -q "^varnock-ports: $option is not available on Windows" <<<"$text" || fail "$option said: $text"
done

run --help
grep -qF 'On Windows, COMn is the system'"'"'s port \\.\COMn' <<<"$text" || fail "--help says nothing of Windows ports"

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
