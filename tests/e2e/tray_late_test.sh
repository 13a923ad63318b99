#!/usr/bin/env bash
# A tray host that comes up after the program (a session still starting its
# panel): the program waits for it, its icon docks, and it works.
. "$(dirname "$0")/e2e-lib.sh"
e2e_begin --no-tray

e2e_start_program
sleep 2
e2e_check "the program waits for a tray host" e2e_running
e2e_shot before-tray
tray_started=$(e2e_now_ms)
desktop_tray_start || e2e_abort "trayer did not start"
if e2e_wait_icon 10; then
  e2e_log "icon docked $((ICON_MS - tray_started)) ms after the tray host was started"
else
  e2e_abort "no icon docked after the tray host came up"
fi
e2e_wait_splash_gone 5 || e2e_fail "the splash window did not go away"
e2e_shot icon-docked
e2e_click_icon 1
e2e_check "the late icon takes clicks: a note appears" e2e_wait_windows Pinlet 1 3
e2e_shot note
kill -TERM "$PROGRAM_PID"
if e2e_wait_exit 10; then
  e2e_equal "exit status" 0 "$PROGRAM_STATUS"
else
  e2e_fail "the program did not end on SIGTERM"
fi
e2e_equal "the note was stored" 1 "$(ini_get "$STORE" boot file)"
e2e_finish
