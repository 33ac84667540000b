#!/usr/bin/env bash
# varnock-ports end to end, with links in a scratch ports folder to real
# terminals that stand for devices: the plain list, --adapters, --free-link,
# things that are no terminal, and the answers to bad usage.
# Usage: ports_cli.sh VARNOCK_PORTS
set -uo pipefail
ports=$1
# Device names like an adapter's need bind mounts of terminals (root only);
# a private mount namespace drops them when the run ends, whatever happens.
if [ "$(id -u)" = 0 ] && [ -z "${VARNOCK_PORTS_NS:-}" ] && unshare -m --propagation private true 2>/dev/null; then
  VARNOCK_PORTS_NS=1 exec unshare -m --propagation private "$0" "$@"
fi
home=$(mktemp -d)
holder=
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; umount "$home"/dev/* 2>/dev/null; rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config
folder=$XDG_CONFIG_HOME/varnock/ports
dev=$(realpath "$home")/dev
mkdir -p "$folder" "$dev"

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# Three pseudo-terminals, held open by a child for the whole run.
python3 -c 'import os, sys, time
for _ in range(3):
    master, slave = os.openpty()
    print(os.ttyname(slave))
sys.stdout.flush()
time.sleep(600)' >"$home/ptys" &
holder=$!
for _ in $(seq 100); do [ "$(wc -l <"$home/ptys")" -ge 3 ] && break; sleep 0.1; done
mapfile -t pts <"$home/ptys"
[ "${#pts[@]}" -eq 3 ] || { echo "FAIL no pseudo-terminals"; exit 1; }
# The adapter test needs devices named like adapters: the terminals bound
# under those names (a pseudo-terminal opens only through its own devpts, so
# a device node would not do). Only root may mount, so other users check the
# list with the terminals' own names and skip the names.
names=(ttyUSB7 ttyACM3 ttyS9)
nodes=0
if [ -n "${VARNOCK_PORTS_NS:-}" ]; then
  nodes=1
  for i in 0 1 2; do
    touch "$dev/${names[$i]}"
    mount --bind "${pts[$i]}" "$dev/${names[$i]}" 2>/dev/null || nodes=0
  done
fi
if [ "$nodes" = 0 ]; then
  echo "SKIP adapter names: binding a terminal under another name needs root; the list is checked with /dev/pts names"
  for i in 0 1 2; do umount "$dev/${names[$i]}" 2>/dev/null; rm -f "$dev/${names[$i]}"; ln -s "${pts[$i]}" "$dev/${names[$i]}"; done
fi
# What the list shows for each: the node itself, or where the link leads.
shown() { realpath "$dev/$1"; }

ln -s /dev/pts/99999 "$folder/com1"   # a simulator's leftover
ln -s "$dev/ttyUSB7" "$folder/com2"
ln -s /dev/ttyUSB99 "$folder/com3"    # an adapter that is unplugged
ln -s "$dev/ttyS9" "$folder/com5"
ln -s "$dev/ttyACM3" "$folder/com6"

# Things that are no terminal are no ports, whatever links them.
mkfifo "$home/fifo"
touch "$home/plain"
ln -s /etc/passwd "$folder/com8"
ln -s /dev/null "$folder/com9"
ln -s "$home/fifo" "$folder/com10"
ln -s "$home/plain" "$folder/com11"

list=$(timeout 20 "$ports") || fail "varnock-ports: exit status $?"
adapters=$(timeout 20 "$ports" --adapters) || fail "varnock-ports --adapters: exit status $?"
for line in "COM2 $(shown ttyUSB7)" "COM5 $(shown ttyS9)" "COM6 $(shown ttyACM3)"; do
  grep -qxF "$line" <<<"$list" || fail "the list lacks \"$line\": $list"
done
grep -qE "^COM(1|3) " <<<"$list" && fail "a link whose device is gone lists a port: $list"
grep -qE "^COM(8|9|10|11) " <<<"$list" && fail "something that is no terminal lists a port: $list"
if [ "$nodes" = 1 ]; then
  for line in "COM2 $dev/ttyUSB7" "COM6 $dev/ttyACM3"; do
    grep -qxF "$line" <<<"$adapters" || fail "--adapters lacks \"$line\": $adapters"
  done
  grep -q "ttyS" <<<"$adapters" && fail "--adapters lists a UART: $adapters"
  # --adapters is the list, filtered: same numbers, same order.
  [ "$adapters" = "$(grep -E ' /.*/tty(USB|ACM)[0-9]+$' <<<"$list")" ] \
    || fail "--adapters is not the adapters of the list: $adapters / $list"
fi
rm -f "$folder/com8" "$folder/com9" "$folder/com10" "$folder/com11"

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
