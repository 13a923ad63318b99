#!/usr/bin/env bash
# First run with no store: the icon is docked, the splash window stands centred
# for about half a second and goes, no note appears; "Exit" ends the program
# with status 0, takes the icon away and creates the store with the options.
. "$(dirname "$0")/e2e-lib.sh"
e2e_begin

e2e_check "no store before the first run" test ! -e "$STORE"
e2e_start_program

# The splash: watched from the start, as often as the tools allow.
splash_first= splash_gone= splash_geometry= splash_max=0 splash_id=
deadline=$(( $(e2e_now_ms) + 10000 ))
while [ "$(e2e_now_ms)" -lt $deadline ]; do
  ids=$(e2e_windows "Vimo Pinlet")
  count=$(echo "$ids" | grep -c .)
  now=$(e2e_now_ms)
  if [ "$count" -gt 0 ]; then
    [ "$count" -gt "$splash_max" ] && splash_max=$count
    if [ -z "$splash_first" ]; then
      splash_first=$now
      splash_id=$(echo "$ids" | head -n 1)
      splash_geometry=$(e2e_geometry "$splash_id")
      e2e_shot splash
    fi
  elif [ -n "$splash_first" ]; then
    splash_gone=$now
    break
  fi
  e2e_running || break
done

if [ -z "$splash_first" ]; then
  e2e_fail "no splash window titled \"Vimo Pinlet\" appeared"
else
  e2e_equal "one splash window at a time" 1 "$splash_max"
  sw=298 sh=177
  e2e_equal "splash centred, 298 x 177" "$(( (SCREEN_W - sw) / 2 )) $(( (SCREEN_H - sh) / 2 )) $sw $sh" "$splash_geometry"
  # From first sight to the first look that found it gone: the screenshot taken
  # at first sight can outlast the splash on a loaded machine. The time from
  # its map to its unmap is measured exactly by splash_time_test.sh.
  shown=$(( ${splash_gone:-$splash_first} - splash_first ))
  e2e_log "splash seen for $shown ms (first seen $((splash_first - PROGRAM_START_MS)) ms after the start)"
  # About half a second: the timer is 500 ms; polling and a loaded machine blur both ends.
  e2e_check "splash up for about half a second ($shown ms)" test "$shown" -ge 250 -a "$shown" -le 2500
  e2e_check "the splash window is gone, not only hidden" \
    bash -c "! xwininfo -id $splash_id >/dev/null 2>&1 || ! xwininfo -id $splash_id | grep -q IsViewable"
fi

e2e_check "the icon is docked in the tray" e2e_wait_icon 5
e2e_equal "one icon in the tray" 1 "$(e2e_icon_count)"
sleep 0.3
e2e_equal "no note is shown without a store" 0 "$(e2e_window_count Pinlet)"
e2e_equal "no splash after start-up" 0 "$(e2e_window_count "Vimo Pinlet")"
e2e_shot after-startup
e2e_check "nothing is written during the run" test ! -e "$STORE"

# "Exit" is the last item: Up from the top of the menu lands on it.
e2e_menu Up Return
e2e_shot exit-chosen
if e2e_wait_exit 10; then
  e2e_equal "exit status after \"Exit\"" 0 "$PROGRAM_STATUS"
else
  e2e_fail "the program did not end after \"Exit\""
fi
e2e_check "the icon left the tray" desktop_wait_for 3 e2e_no_icon
e2e_shot after-exit

e2e_check "the store exists after \"Exit\"" test -f "$STORE"
e2e_equal "stored note count" 0 "$(ini_get "$STORE" boot file)"
e2e_equal "stored options" "Visible=1 OnStart=1 OnTop=1 ShowAllWhenAdd=1" "$(ini_options "$STORE")"
cp "$STORE" "$E2E_ART/vimo.ini" 2>/dev/null
e2e_finish
