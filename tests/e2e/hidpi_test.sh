#!/usr/bin/env bash
# A scaled desktop (QT_SCALE_FACTOR=2, and Xft.dpi 144 and 192 as desktops set
# for 150 % and 200 %): the store keeps Qt's logical pixels, so stored notes stand
# at their place times the scale, three runs in a row leave the store
# byte-identical, the tray's cascade starts at 31,31 as stored, and the splash
# and About are centred on the screen. Positions are read in the X server's
# pixels with xwininfo.
. "$(dirname "$0")/e2e-lib.sh"
e2e_begin

# What `e2e_geometry` should read for a logical "left top width height" at SCALE.
device_of() {
  awk -v s="$1" -v g="$2" 'BEGIN {
    n = split(g, v, " ")
    for (i = 1; i <= n; i++) printf "%s%d", (i > 1 ? " " : ""), int(v[i] * s + 0.5)
  }'
}

# near "what" EXPECTED ACTUAL: within one pixel (Qt rounds halves of a device
# pixel its own way).
near() { e2e_near "$1" "$2" "$3" 1; }

# centred "what" WINDOW LOGICAL_W LOGICAL_H: the window's middle is the screen's
# middle and its size is the logical one scaled.
centred() {
  local g x y w h
  g=$(e2e_geometry "$2")
  read -r x y w h <<<"$g"
  near "$1: size" "$(device_of "$SCALE" "$3 $4")" "$w $h"
  near "$1: centred ($g on ${SCREEN_W}x${SCREEN_H})" "$(( SCREEN_W / 2 )) $(( SCREEN_H / 2 ))" \
    "$(( x + w / 2 )) $(( y + h / 2 ))"
}

# One run: start, check the splash, wait for the start-up to end.
start_run() {
  e2e_start_program
  local deadline=$(( $(e2e_now_ms) + 10000 )) splash=
  while [ "$(e2e_now_ms)" -lt $deadline ] && e2e_running; do
    splash=$(e2e_windows "Vimo Pinlet" | head -n 1)
    [ -n "$splash" ] && break
    sleep 0.02
  done
  if [ -n "$splash" ]; then
    centred "$1: splash" "$splash" 298 177
    [ "$1" = "$CASE run 1" ] && e2e_shot "$SHOT_TAG-splash"
  else
    e2e_fail "$1: no splash window"
  fi
  e2e_wait_started
}


# name | environment of the program | X resources merged before it starts | scale
CASES=(
  "QT_SCALE_FACTOR=2|QT_SCALE_FACTOR=2||2"
  "Xft.dpi 144||Xft.dpi: 144|1.5"
  "Xft.dpi 192||Xft.dpi: 192|2"
)
# Notes kept clear of the tray in the bottom-right corner at both scales.
NOTE_A="201 151 130 100|first"
NOTE_B="37 45 122 92|second"

for entry in "${CASES[@]}"; do
  IFS="|" read -r CASE env resources SCALE <<<"$entry"
  SHOT_TAG=$(echo "$CASE" | tr -c 'A-Za-z0-9\n' '-')
  e2e_log "---- $CASE (scale $SCALE)"
  xrdb -remove 2>/dev/null
  [ -n "$resources" ] && echo "$resources" | xrdb -merge
  [ -n "$env" ] && export "${env?}"
  rm -rf "$STORE_DIR"
  e2e_seed_store "$NOTE_A" "$NOTE_B"

  start_run "$CASE run 1"
  # They are mapped as the splash goes, and may come a moment after it.
  e2e_check "$CASE: the stored notes are shown" e2e_wait_windows Pinlet 2 5
  near "$CASE: the stored notes at their place, scaled" \
    "$(for g in "${NOTE_A%%|*}" "${NOTE_B%%|*}"; do device_of "$SCALE" "$g"; echo; done | sort | xargs)" \
    "$(e2e_note_geometries | xargs)"
  before=$(e2e_windows Pinlet)
  e2e_click_icon 1
  e2e_wait_windows Pinlet 3 3 || e2e_abort "$CASE: a left click on the icon made no note"
  first_new=$(e2e_new_ids "$before" "$(e2e_windows Pinlet)")
  near "$CASE: the first tray note at 31,31, scaled" "$(device_of "$SCALE" "31 31 122 92")" \
    "$(e2e_geometry "$first_new")"
  e2e_click_icon 1
  e2e_wait_windows Pinlet 4 3 || e2e_fail "$CASE: a second left click made no note"
  e2e_menu Down Down Down Down Return
  if e2e_wait_windows About 1 3; then
    centred "$CASE: About" "$(e2e_windows About)" 296 213
    e2e_shot "$SHOT_TAG-about"
    e2e_press_in "$(e2e_windows About)" Return
    e2e_wait_windows About 0 3 || e2e_fail "$CASE: Enter did not close About"
  else
    e2e_fail "$CASE: \"About\" opened no dialog"
  fi
  e2e_shot "$SHOT_TAG-notes"
  e2e_exit_by_menu "$CASE run 1"
  e2e_equal "$CASE: stored note count" 4 "$(ini_get "$STORE" boot file)"
  e2e_equal "$CASE: the stored notes' places kept" \
    "${NOTE_A}/${NOTE_B}/31 31 122 92/41 41 122 92" \
    "$(ini_note "$STORE" 1)/$(ini_note "$STORE" 2)/$(ini_note "$STORE" 3)/$(ini_note "$STORE" 4)"
  cp "$STORE" "$E2E_ART/$SHOT_TAG-run1.ini"

  for run in 2 3; do
    start_run "$CASE run $run"
    e2e_exit_by_menu "$CASE run $run"
    cp "$STORE" "$E2E_ART/$SHOT_TAG-run$run.ini"
    e2e_check "$CASE: the store after run $run is byte-identical to run 1's" \
      cmp "$E2E_ART/$SHOT_TAG-run1.ini" "$STORE"
  done
  [ -n "$env" ] && unset "${env%%=*}"
done
xrdb -remove 2>/dev/null
e2e_finish
