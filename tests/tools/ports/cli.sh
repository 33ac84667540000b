#!/usr/bin/env bash
# varnock-ports end to end, with links in a scratch ports folder to plain files
# that stand for devices: the plain list, --adapters, --free-link and the
# answers to bad usage. Usage: ports_cli.sh VARNOCK_PORTS
set -uo pipefail
ports=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config
folder=$XDG_CONFIG_HOME/varnock/ports
dev=$(realpath "$home")/dev
mkdir -p "$folder" "$dev"
touch "$dev/ttyUSB7" "$dev/ttyACM3" "$dev/ttyS9"

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

ln -s /dev/pts/99999 "$folder/com1"   # a simulator's leftover
ln -s "$dev/ttyUSB7" "$folder/com2"
ln -s /dev/ttyUSB99 "$folder/com3"    # an adapter that is unplugged
ln -s "$dev/ttyS9" "$folder/com5"
ln -s "$dev/ttyACM3" "$folder/com6"

list=$("$ports") || fail "varnock-ports: exit status $?"
adapters=$("$ports" --adapters) || fail "varnock-ports --adapters: exit status $?"
for line in "COM2 $dev/ttyUSB7" "COM5 $dev/ttyS9" "COM6 $dev/ttyACM3"; do
  grep -qxF "$line" <<<"$list" || fail "the list lacks \"$line\": $list"
done
for line in "COM2 $dev/ttyUSB7" "COM6 $dev/ttyACM3"; do
  grep -qxF "$line" <<<"$adapters" || fail "--adapters lacks \"$line\": $adapters"
done
grep -q "ttyS" <<<"$adapters" && fail "--adapters lists a UART: $adapters"
grep -qE "^COM(1|3) " <<<"$list" && fail "a link whose device is gone lists a port: $list"
# --adapters is the list, filtered: same numbers, same order.
[ "$adapters" = "$(grep -E ' /.*/tty(USB|ACM)[0-9]+$' <<<"$list")" ] \
  || fail "--adapters is not the adapters of the list: $adapters / $list"

out=$("$ports" --free-link) || fail "--free-link: exit status $?"
[ "$out" = com1 ] || fail "--free-link with a leftover at com1 gives \"$out\", expected com1"
ln -sfn "$dev/ttyS9" "$folder/com1"
out=$("$ports" --free-link) || fail "--free-link: exit status $?"
[ "$out" = com4 ] || fail "--free-link with com1..com3 taken gives \"$out\", expected com4"
for n in $(seq 1 15); do ln -sfn "$dev/ttyS9" "$folder/com$n"; done
out=$("$ports" --free-link 2>"$home/err"); status=$?
[ "$status" = 1 ] || fail "--free-link with every name taken: exit status $status, expected 1"
[ -z "$out" ] || fail "--free-link with every name taken prints \"$out\""
grep -q "^varnock-ports: every name from com1 to com15" "$home/err" || fail "no message when every name is taken: $(cat "$home/err")"

out=$("$ports" --version) || fail "--version: exit status $?"
[ "$out" = "varnock-ports (Varnock) 1.0.0.1" ] || fail "--version prints \"$out\""
"$ports" --help | head -1 | grep -q "^Usage: varnock-ports" || fail "--help does not start with the usage"
for args in "--bogus" "COM1" "--adapters --free-link"; do
  # shellcheck disable=SC2086
  out=$("$ports" $args 2>"$home/err"); status=$?
  [ "$status" = 2 ] || fail "varnock-ports $args: exit status $status, expected 2"
  [ -z "$out" ] || fail "varnock-ports $args prints on stdout: $out"
  grep -q "^varnock-ports: " "$home/err" || fail "varnock-ports $args: no message: $(cat "$home/err")"
done

[ "$failures" -eq 0 ] && echo "all varnock-ports cases passed"
exit $((failures > 0))
