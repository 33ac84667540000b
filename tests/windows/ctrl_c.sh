#!/usr/bin/env bash
# Runs COMMAND and, once it prints "waiting for Ctrl+C", sends it SIGINT,
# which Wine hands a console program as Ctrl+C. Exits with COMMAND's status;
# a COMMAND that never asks (a listing of its tests) just runs.
#   ctrl_c.sh COMMAND [ARGS...]
set -uo pipefail
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$@" >"$out" 2>&1 &
pid=$!
sent=false
while kill -0 "$pid" 2>/dev/null; do
  if ! $sent && grep -q "waiting for Ctrl+C" "$out"; then
    kill -INT "$pid"
    sent=true
  fi
  sleep 0.1
done
wait "$pid"
status=$?
tr -d '\r' <"$out"
exit "$status"
