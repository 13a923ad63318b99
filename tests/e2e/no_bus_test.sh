#!/usr/bin/env bash
# Without a session bus the program starts none: nothing it starts outlives it,
# and nothing it leaves keeps its blocked termination signals. Run under a
# subreaper (child_reaper), so a daemon that forked away from the program is
# still counted as the program's.
. "$(dirname "$0")/e2e-lib.sh"
if [ ! -x "${VIMO_CHILD_REAPER:-}" ]; then
  echo "$E2E_NAME: VIMO_CHILD_REAPER does not name the reaper helper" >&2
  exit 1
fi
# libdbus starts a bus through dbus-launch (dbus-x11); without it there is nothing to see.
command -v dbus-launch >/dev/null || { echo "$E2E_NAME: no dbus-launch (dbus-x11)" >&2; exit 77; }
e2e_begin

# The processes that carry the run's mark in their environment: the program and
# whatever it starts inherit it, nothing else has it.
marked_processes() {
  local p
  for p in /proc/[0-9]*; do
    { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qx "VIMO_RUN_MARK=$1" || continue
    echo "${p#/proc/} $(cat "$p/comm" 2>/dev/null)"
  done
}

# run_without_bus CASE ADDRESS: one run from start to "Exit"; ADDRESS empty
# leaves DBUS_SESSION_BUS_ADDRESS unset.
run_without_bus() {
  local name=$1 address=$2 report=$E2E_ART/left-$1.txt
  if [ -n "$address" ]; then export DBUS_SESSION_BUS_ADDRESS=$address; else unset DBUS_SESSION_BUS_ADDRESS; fi
  printf '#!/bin/sh\nexport VIMO_RUN_MARK=%s\nexec "%s" "%s" -- "%s"\n' \
    "$name-$$" "$VIMO_CHILD_REAPER" "$report" "$VIMO_PINLET" >"$E2E_TMP/reaped"
  chmod +x "$E2E_TMP/reaped"
  e2e_start_program "$E2E_TMP/reaped"
  e2e_wait_started
  e2e_equal "$name: processes besides the program while it runs" "" \
    "$(marked_processes "$name-$$" | grep -v -e ' vimo-pinlet$' -e ' child_reaper$')"
  e2e_click_icon 1
  e2e_wait_windows Pinlet 1 3 || e2e_fail "$name: a left click made no note"
  e2e_menu Up Return
  if e2e_wait_exit 10; then
    e2e_equal "$name: exit status" 0 "$PROGRAM_STATUS"
  else
    e2e_abort "$name: the program did not end"
  fi
  # The reaper's list, then the process list after it ended the rest.
  e2e_equal "$name: processes the program left behind" "" "$(cat "$report" 2>/dev/null)"
  e2e_equal "$name: marked processes after the run" "" "$(marked_processes "$name-$$")"
  e2e_equal "$name: stored note count" 1 "$(ini_get "$STORE" boot file)"
  rm -f "$STORE"
}

run_without_bus unset ""
run_without_bus autolaunch "autolaunch:"
unset DBUS_SESSION_BUS_ADDRESS
e2e_finish
