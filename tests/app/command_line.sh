#!/usr/bin/env bash
# The viewer answers --help and --version, and refuses anything else, on the
# terminal and without a display; without one it says so in a line.
# Usage: command_line.sh VARNOCK
set -uo pipefail
viewer=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

failures=0
# args | exit status | stdout must match | stderr must match (extended regex; empty: must be empty)
check() {
  local status=$1 want_out=$2 want_err=$3; shift 3
  local out err got
  out=$(timeout 20 "$viewer" "$@" 2>"$home/err"); got=$?
  err=$(cat "$home/err")
  local what="varnock $*"
  if [ "$got" != "$status" ]; then
    echo "FAIL $what: exit status $got, expected $status"; failures=$((failures + 1))
  fi
  for pair in "out:$want_out" "err:$want_err"; do
    local name=${pair%%:*} want=${pair#*:} text
    [ "$name" = out ] && text=$out || text=$err
    if [ -z "$want" ]; then
      [ -z "$text" ] || { echo "FAIL $what: std$name should be empty, got: $text"; failures=$((failures + 1)); }
    elif ! grep -Eq -- "$want" <<<"$text"; then
      echo "FAIL $what: std$name does not match /$want/: $text"; failures=$((failures + 1))
    fi
  done
}

check 0 '^Varnock 1\.0\.0\.1$' '' --version
check 0 '^Varnock 1\.0\.0\.1$' '' -platform offscreen --version
check 0 'man varnock' '' --help
check 0 '^Usage: varnock' '' -h
check 2 '' '^varnock: unknown option "--bogus"$' --bogus
check 2 '' "Try 'varnock --help'" --bogus
check 2 '' '^varnock: unexpected argument "picture.bmp"$' picture.bmp
check 2 '' '^varnock: -platform wants a value$' -platform
check 2 '' '^Usage: varnock' --version extra
# Without a display and without a valid platform Qt would end the program with
# its own message; the parse must not let a bad option get that far.
check 2 '' 'unknown option' --platform=offscreen

# Without a display: one line saying what is missing, status 1, not Qt's abort.
nowhere=':7193'  # no X server there
check 1 '' '^varnock: no display: DISPLAY is not set \(.*xvfb-run varnock\)$'
QT_QPA_PLATFORM=xcb check 1 '' '^varnock: no display: DISPLAY is not set'
DISPLAY=$nowhere check 1 '' "^varnock: no display: the X server at $nowhere cannot be reached"
check 1 '' "^varnock: no display: the X server at $nowhere cannot be reached" -display "$nowhere"
# A Wayland display that no compositor serves is none: Qt falls back to X11.
WAYLAND_DISPLAY=wayland-9 check 1 '' '^varnock: no display: DISPLAY is not set'
WAYLAND_DISPLAY=$home/runtime/wayland-9 DISPLAY=$nowhere check 1 '' "^varnock: no display: the X server at $nowhere cannot be reached"
for lines in "$(timeout 20 "$viewer" 2>&1 >/dev/null | wc -l)" \
             "$(DISPLAY=$nowhere timeout 20 "$viewer" 2>&1 >/dev/null | wc -l)" \
             "$(WAYLAND_DISPLAY=wayland-9 timeout 20 "$viewer" 2>&1 >/dev/null | wc -l)"; do
  [ "$lines" = 1 ] || { echo "FAIL varnock without a display: $lines lines on stderr, expected 1"; failures=$((failures + 1)); }
done

# The help is one screen: short lines.
if "$viewer" --help | awk 'length > 80 { bad = 1 } END { exit !bad }'; then
  echo "FAIL varnock --help has lines longer than 80 characters"; failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "all command-line cases passed"
exit $((failures > 0))
