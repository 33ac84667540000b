#!/usr/bin/env bash
# varnock --language: en and zh taken with --help, --version and the window;
# any other value refused with one line and status 2, without a display.
# Usage: language_command_line.sh VARNOCK
set -uo pipefail
viewer=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

failures=0
# status | first line of stdout (extended regex, empty: no output) | first line of stderr | args...
check() {
  local status=$1 want_out=$2 want_err=$3; shift 3
  local out err got
  out=$(timeout 20 "$viewer" "$@" 2>"$home/err"); got=$?
  err=$(head -n 1 "$home/err")
  if [ "$got" != "$status" ]; then
    echo "FAIL varnock $*: exit status $got, expected $status"; failures=$((failures + 1))
  fi
  local first=${out%%$'\n'*}
  if { [ -z "$want_out" ] && [ -n "$out" ]; } || { [ -n "$want_out" ] && ! grep -Eq -- "$want_out" <<<"$first"; }; then
    echo "FAIL varnock $*: stdout starts \"$first\", expected /$want_out/"; failures=$((failures + 1))
  fi
  if { [ -z "$want_err" ] && [ -n "$err" ]; } || { [ -n "$want_err" ] && ! grep -Eq -- "$want_err" <<<"$err"; }; then
    echo "FAIL varnock $*: stderr starts \"$err\", expected /$want_err/"; failures=$((failures + 1))
  fi
}

# The English texts are in the program: it says so when it cannot load them.
check 0 '^Usage: varnock \[--language zh\|en\]' '' --language en --help
check 0 '^Usage: varnock \[--language zh\|en\]' '' --help --language=zh
check 0 '^Varnock 1\.0\.0\.1$' '' --language en --version
check 2 '' '^varnock: unknown language "fr" \(zh or en\)$' --language fr
check 2 '' '^varnock: unknown language "" \(zh or en\)$' --language=
check 2 '' '^varnock: --language wants a value$' --language
check 2 '' '^varnock: unknown option "-language"$' -language en
# A good language gets as far as the display check.
check 1 '' '^varnock: no display' --language en
# The help names the option, and stays within 80 columns in English.
timeout 20 "$viewer" --language en --help | grep -q -- '--language zh|en' \
  || { echo "FAIL varnock --help does not name --language"; failures=$((failures + 1)); }
if timeout 20 "$viewer" --language en --help | awk 'length > 80 { bad = 1 } END { exit !bad }'; then
  echo "FAIL varnock --language en --help has lines longer than 80 characters"; failures=$((failures + 1))
fi
# Refused: one line, then the usage, and nothing on stdout.
lines=$(timeout 20 "$viewer" --language fr 2>&1 >/dev/null | grep -c '^varnock:')
[ "$lines" = 1 ] || { echo "FAIL varnock --language fr: $lines error lines, expected 1"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "all --language cases passed"
exit $((failures > 0))
