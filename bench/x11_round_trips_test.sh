#!/usr/bin/env bash
# The round-trip counter of the desktop bench (bench/x11_round_trips.c), on a
# client whose round trips are known (bench/x11_round_trips_probe.c), on an X
# server of its own: the count of each case, and the request that the list of
# callers names for it.
# Usage: bench/x11_round_trips_test.sh   (status 77: no Xvfb or no libxcb1-dev)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tests/support/desktop-session.sh
. "$here/../tests/support/desktop-session.sh"
command -v Xvfb >/dev/null || { echo "x11_round_trips_test: no Xvfb" >&2; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/round-trips-test.XXXXXX")
counter=$work/x11_round_trips.so probe=$work/x11_round_trips_probe
cc -O2 -shared -fPIC "$here/x11_round_trips.c" -o "$counter" -ldl -lpthread &&
  cc -O2 "$here/x11_round_trips_probe.c" -o "$probe" -lxcb -ldl ||
  { echo "x11_round_trips_test: cannot build (libxcb1-dev)" >&2; rm -rf "$work"; exit 77; }
desktop_start --no-wm --no-tray >/dev/null 2>&1 || { status=$?; rm -rf "$work"; exit "$status"; }
trap 'desktop_stop; rm -rf "$work"' EXIT

failed=0
# case, lowest and highest count of its own requests, the request its callers name first
cases=(
  "one-sync 1 1 GetInputFocus"
  "atoms-one-by-one 5 5 InternAtom"
  "atoms-at-once 1 1 GetInputFocus"
  "checked-after-sync 1 1 GetInputFocus"
  "xlib-beside 40 41 GetInputFocus"
)
for entry in "${cases[@]}"; do
  read -r name low high request <<<"$entry"
  count=$work/$name.count callers=$work/$name.callers waited=$work/$name.waited
  output=$(X11_ROUND_TRIPS_FILE=$count X11_ROUND_TRIPS_WAITED=$waited X11_ROUND_TRIPS_CALLERS=$callers \
    LD_PRELOAD=$counter "$probe" "$name")
  status=$?
  if [ "$status" = 77 ]; then
    echo "skip $name: no Xlib here"
    continue
  fi
  from=$(sed -n 's/^from //p' <<<"$output")
  total=$(od -An -t u8 "$count" | tr -d ' ')
  waited_ns=$(od -An -t u8 "$waited" 2>/dev/null | tr -d ' ')
  own=$((total - ${from:-0}))
  # The callers are written once the program has made no trip for 100 ms.
  for _ in $(seq 50); do
    [ "$(head -n 1 "$callers" 2>/dev/null)" = "total $total" ] && break
    sleep 0.05
  done
  first=$(sed -n '2{s/^[0-9]* //; s/ .*//; p}' "$callers" 2>/dev/null)
  if [ "$status" != 0 ]; then
    echo "FAIL $name: the probe ended with status $status"
    failed=1
  elif [ "$own" -lt "$low" ] || [ "$own" -gt "$high" ]; then
    echo "FAIL $name: $own round trips counted, $low to $high made"
    failed=1
  elif [ "${waited_ns:-0}" -le 0 ]; then
    echo "FAIL $name: $total trips counted and no time stood in them"
    failed=1
  elif [ "$(head -n 1 "$callers" 2>/dev/null)" != "total $total" ]; then
    echo "FAIL $name: the callers list $(head -n 1 "$callers" 2>/dev/null || echo nothing), not $total trips"
    failed=1
  elif [ "$name" != xlib-beside ] && [ "$first" != "$request" ]; then
    # (the Xlib case's first line may be the connection's setup)
    echo "FAIL $name: the callers name $first first, not $request"
    failed=1
  elif ! grep -q "^[0-9]* $request <- .*x11_round_trips_probe" "$callers"; then
    echo "FAIL $name: no $request from the probe among the callers"
    failed=1
  else
    echo "ok $name: $own"
  fi
done
exit "$failed"
