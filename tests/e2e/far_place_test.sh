#!/usr/bin/env bash
# Notes stored at places out of reach of every monitor (an arrangement made on
# a bigger or another monitor) are shown whole on the nearest monitor; a run
# without a move stores their places unchanged, and a note dragged away from
# where it was shown is stored at its new place. The X screen holds two
# monitors side by side, the right one shorter, so part of the screen (below
# it) is on no monitor at all.
. "$(dirname "$0")/e2e-lib.sh"
e2e_begin --size 2048x768
xrandr --setmonitor LEFT 1024/270x768/203+0+0 screen >/dev/null 2>&1 &&
  xrandr --setmonitor RIGHT 1024/270x500/132+1024+0 none >/dev/null 2>&1 ||
  e2e_abort "xrandr could not divide the screen into two monitors"
e2e_log "monitors: $(xrandr --listmonitors | tail -n +2 | xargs)"

FAR_RIGHT="3000 300 122 92|far right"
FAR_BELOW="500 2000 122 92|far below"
AT_HOME="100 100 122 92|at home"
BETWEEN="1500 600 122 92|no monitor"
e2e_seed_store "$FAR_RIGHT" "$FAR_BELOW" "$AT_HOME" "$BETWEEN"

stored() { echo "$(ini_note "$STORE" 1)/$(ini_note "$STORE" 2)/$(ini_note "$STORE" 3)/$(ini_note "$STORE" 4)"; }

e2e_start_program
e2e_wait_started
e2e_wait_windows Pinlet 4 3 || e2e_fail "the four stored notes are not all shown"
sleep 0.3
e2e_shot shown-within-reach
# Brought whole onto the nearest monitor; the one at home stays where it was.
e2e_equal "the notes on the two monitors" \
  "$(printf '%s\n' "100 100 122 92" "500 676 122 92" "1926 300 122 92" "1500 408 122 92" | sort | xargs)" \
  "$(e2e_note_geometries | xargs)"
e2e_exit_by_menu
e2e_equal "a run without a move stores the places as they were" \
  "$FAR_RIGHT/$FAR_BELOW/$AT_HOME/$BETWEEN" "$(stored)"

# Second run: the far-right note is dragged by its title bar.
e2e_start_program
e2e_wait_started
e2e_wait_windows Pinlet 4 3 || e2e_fail "the four stored notes are not all shown again"
sleep 0.3
far=
for w in $(e2e_windows Pinlet); do
  [ "$(e2e_geometry "$w")" = "1926 300 122 92" ] && far=$w
done
if [ -n "$far" ]; then
  e2e_drag $((1926 + 40)) 308 -300 100
  e2e_near "the dragged note" "1626 400 122 92" "$(e2e_geometry "$far")"
  e2e_shot dragged
  moved=$(e2e_geometry "$far")
else
  e2e_fail "the far-right note is not where it was shown before"
  moved="? ? ? ?"
fi
e2e_exit_by_menu "second run"
read -r mx my _ <<<"$moved"
e2e_equal "the dragged note is stored at its new place, the others as they were" \
  "$mx $my 122 92|far right/$FAR_BELOW/$AT_HOME/$BETWEEN" "$(stored)"
cp "$STORE" "$E2E_ART/vimo.ini" 2>/dev/null
e2e_finish
