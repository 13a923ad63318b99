#!/usr/bin/env bash
# The desktop's font DPI changing while the program runs, as a settings daemon
# (xsettingsd here) announces it over XSETTINGS: Qt then scales its windows by
# the new ratio. Each note on the screen stays where it stands and takes its
# size at the new scale, drawn whole up to its frame; the store keeps Qt's
# pixels, so a note left alone is stored at its place in the new scale with
# its size unchanged, a note dragged afterwards at the place it was dragged to,
# and the next run at that DPI shows every note where it stood. Positions are
# read in the X server's pixels with xwininfo.
. "$(dirname "$0")/e2e-lib.sh"
command -v xsettingsd >/dev/null || { echo "dpi_change: no xsettingsd (scripts/install-deps.sh test)" >&2; exit 77; }
e2e_begin

XSETTINGS_PID=
xsettings_stop() {
  [ -n "$XSETTINGS_PID" ] || return 0
  kill "$XSETTINGS_PID" 2>/dev/null
  wait "$XSETTINGS_PID" 2>/dev/null
  XSETTINGS_PID=
}
trap 'xsettings_stop; e2e_cleanup' EXIT
# xsettings_dpi DPI: the daemon publishes Xft/DPI (in 1024ths), started or told to read it again.
xsettings_dpi() {
  printf 'Xft/DPI %d\n' $(( $1 * 1024 )) >"$E2E_TMP/xsettingsd.conf"
  if [ -n "$XSETTINGS_PID" ]; then
    kill -HUP "$XSETTINGS_PID"
  else
    : >"$E2E_ART/xsettingsd.log"
    xsettingsd -c "$E2E_TMP/xsettingsd.conf" >>"$E2E_ART/xsettingsd.log" 2>&1 &
    XSETTINGS_PID=$!
    desktop_wait_for 5 grep -q "Took ownership" "$E2E_ART/xsettingsd.log" ||
      e2e_abort "xsettingsd did not take the XSETTINGS selection"
  fi
}

# device "left top width height" SCALE: the X server's pixels for Qt's.
device() {
  awk -v s="$2" -v g="$1" 'BEGIN {
    n = split(g, v, " ")
    for (i = 1; i <= n; i++) printf "%s%d", (i > 1 ? " " : ""), int(v[i] * s + 0.5)
  }'
}
# near "what" EXPECTED ACTUAL [TOLERANCE]: within one pixel by default (Qt
# rounds halves of a device pixel its own way).
near() { e2e_near "$1" "$2" "$3" "${4:-1}"; }
# times N: N (Qt's pixels) in the X server's, at the new scale, rounded up.
times() { awk -v s="$SCALE" -v n="$1" 'BEGIN { print int(n * s + 0.99) }'; }

# The window's bottom-right corner is its frame's grey and the memo's yellow
# reaches to just inside the frame: the note is drawn whole, not a corner of it.
drawn_whole() {
  local window=$1 what=$2 w h
  e2e_window_shot "$window" "$TAG-$what" || { e2e_fail "$CASE: no picture of $what"; return; }
  read -r w h < <(e2e_magick "$SHOT" -format '%w %h' info:)
  e2e_equal "$CASE: $what: its bottom-right corner is the frame's" 1 \
    "$(e2e_pixels "$SHOT" "1x1+$((w - 1))+$((h - 1))" 'r>0.2 && abs(r-g)<0.1 && abs(g-b)<0.15 ? 1 : 0')"
  # Just inside the frame, three of Qt's pixels wide.
  local inset=$(( $(times 3) + 3 ))
  e2e_equal "$CASE: $what: the yellow reaches the frame" 1 \
    "$(e2e_pixels "$SHOT" "1x1+$((w - inset))+$((h - inset))" 'r>0.9 && g>0.9 && b<0.2 ? 1 : 0')"
}

NOTE_A="201 151 130 100|first note, dragged after the change"
NOTE_B="37 45 122 92|second"

# name | DPI at the start | DPI it changes to | scale before | scale after
CASES=(
  "96 to 192|96|192|1|2"
  "192 to 96|192|96|2|1"
  "96 to 144|96|144|1|1.5"
)
for entry in "${CASES[@]}"; do
  IFS="|" read -r CASE from to BEFORE SCALE <<<"$entry"
  TAG=$(echo "$CASE" | tr -c 'A-Za-z0-9\n' '-')
  e2e_log "---- $CASE"
  xsettings_stop
  xsettings_dpi "$from"
  rm -rf "$STORE_DIR"
  e2e_seed_store "$NOTE_A" "$NOTE_B"

  e2e_start_program
  e2e_wait_started
  e2e_wait_windows Pinlet 2 5 || e2e_abort "$CASE: the stored notes are not shown"
  a=$(xdotool search --onlyvisible --name '^Pinlet$' 2>/dev/null | while read -r w; do
        [ "$(e2e_geometry "$w")" = "$(device "${NOTE_A%%|*}" "$BEFORE")" ] && echo "$w"; done | head -n 1)
  [ -n "$a" ] || e2e_abort "$CASE: no note at $(device "${NOTE_A%%|*}" "$BEFORE") ($(e2e_note_geometries | xargs))"
  b=$(e2e_windows Pinlet | grep -vx "$a")
  e2e_click_icon 1
  e2e_wait_windows Pinlet 3 3 || e2e_abort "$CASE: a left click on the icon made no note"
  c=$(e2e_windows Pinlet | grep -vx -e "$a" -e "$b")
  xdotool type --delay 30 "typed"
  sleep 0.2
  before_a=$(e2e_geometry "$a") before_b=$(e2e_geometry "$b") before_c=$(e2e_geometry "$c")
  e2e_shot "$TAG-before"

  xsettings_dpi "$to"
  # kept WINDOW LOGICAL_SIZE: the window's corner as before, its size scaled.
  kept() {
    local x y _w _h
    read -r x y _w _h <<<"$2"
    echo "$x $y $(device "$3" "$SCALE")"
  }
  settled() { [ "$(e2e_geometry "$c")" != "$before_c" ]; }
  desktop_wait_for 5 settled || true
  sleep 0.5
  e2e_shot "$TAG-after"
  near "$CASE: the first note keeps its place and takes the new scale" \
    "$(kept "$a" "$before_a" "130 100")" "$(e2e_geometry "$a")"
  near "$CASE: the second note too" "$(kept "$b" "$before_b" "122 92")" "$(e2e_geometry "$b")"
  near "$CASE: the note made by the tray too" "$(kept "$c" "$before_c" "122 92")" "$(e2e_geometry "$c")"
  drawn_whole "$c" "typed note"
  drawn_whole "$b" "second note"
  xdotool type --delay 30 " and more"

  # The first note dragged by its title bar, in the X server's pixels, near
  # its right end (the second note, grown, may cover its left).
  read -r ax ay aw _ <<<"$(e2e_geometry "$a")"
  e2e_drag $((ax + aw - $(times 20))) $((ay + $(times 10))) 60 40
  dragged_a=$(e2e_geometry "$a")
  near "$CASE: the first note dragged" "$((ax + 60)) $((ay + 40))" "$(cut -d' ' -f1,2 <<<"$dragged_a")" 2
  shown=$(e2e_note_geometries)
  e2e_exit_by_menu "$CASE"

  # Stored: Qt's pixels at the new scale, each size as it was.
  logical() {
    awk -v s="$SCALE" -v g="$1" -v w="$2" 'BEGIN {
      split(g, v, " "); printf "%d %d %s", int(v[1] / s + 0.5), int(v[2] / s + 0.5), w }'
  }
  e2e_equal "$CASE: stored note count" 3 "$(ini_get "$STORE" boot file)"
  near "$CASE: the dragged note stored at its new place, its size kept" \
    "$(logical "$dragged_a" "130 100")" "$(ini_note "$STORE" 1 | cut -d'|' -f1)"
  near "$CASE: the second note stored at its place in the new scale, its size kept" \
    "$(logical "$before_b" "122 92")" \
    "$(ini_note "$STORE" 2 | cut -d'|' -f1)"
  e2e_equal "$CASE: the typed text stored" "typed and more" "$(ini_note "$STORE" 3 | cut -d'|' -f2-)"

  # The next run at the new DPI shows the notes where they stood.
  e2e_start_program
  e2e_wait_started
  e2e_wait_windows Pinlet 3 5 || e2e_fail "$CASE: the next run shows not the three notes"
  near "$CASE: the next run shows the notes where they stood" "$(xargs <<<"$shown")" \
    "$(e2e_note_geometries | xargs)"
  e2e_exit_by_menu "$CASE next run"
done

# A note hidden across the change (Close All), shown again (Show All): at its
# place, at the new scale, drawn whole.
CASE="hidden across 96 to 192" TAG=hidden BEFORE=1 SCALE=2
e2e_log "---- $CASE"
xsettings_stop
xsettings_dpi 96
rm -rf "$STORE_DIR"
e2e_seed_store "$NOTE_A"
e2e_start_program
e2e_wait_started
e2e_wait_windows Pinlet 1 5 || e2e_abort "$CASE: the stored note is not shown"
a=$(e2e_windows Pinlet)
before_a=$(e2e_geometry "$a")
e2e_menu Down Down Down Return
e2e_wait_windows Pinlet 0 3 || e2e_fail "$CASE: \"Close All\" left the note shown"
xsettings_dpi 192
sleep 1.5
e2e_menu Down Down Return
e2e_wait_windows Pinlet 1 3 || e2e_fail "$CASE: \"Show All\" did not show the note"
sleep 0.5
read -r x y _ _ <<<"$before_a"
near "$CASE: the note shown again at its place, at the new scale" "$x $y 260 200" "$(e2e_geometry "$a")"
drawn_whole "$a" "note shown again"
e2e_exit_by_menu "$CASE"
near "$CASE: stored at its place in the new scale, its size kept" "$(logical "$before_a" "130 100")" \
  "$(ini_note "$STORE" 1 | cut -d'|' -f1)"
xsettings_stop
e2e_finish
