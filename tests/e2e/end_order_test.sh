#!/usr/bin/env bash
# "Exit" takes the notes' windows down from the bottom of the stack up, as the
# X server stacks them once the user has raised some: the server's work for a
# window taken away grows with the windows below it. With no window manager
# the notes are the root window's own children, and the root tells of each
# window destroyed, in order.
. "$(dirname "$0")/e2e-lib.sh"
e2e_begin --no-wm

seeded=()
for i in 1 2 3 4 5 6; do seeded+=("$((40 + 70 * i)) $((40 + 40 * i)) 160 120|note $i"); done
e2e_seed_store "${seeded[@]}"
e2e_start_program
e2e_wait_started
e2e_wait_windows Pinlet 6 5 || e2e_abort "the six stored notes were not shown"

# The notes top first, as xwininfo lists the root's children.
stack_top_first() { xwininfo -root -children | awk '/"Pinlet": \("vimo-pinlet"/ {print $1}'; }
mapfile -t made < <(stack_top_first)
e2e_equal "notes in the stack" 6 "${#made[@]}"
# Two raised, as clicks would: neither the order the notes were shown in nor its reverse.
for w in "${made[4]}" "${made[1]}"; do xdotool windowraise "$w"; done
sleep 0.3
mapfile -t stack < <(stack_top_first)
e2e_equal "the note raised last is on top" "${made[1]}" "${stack[0]}"
e2e_log "stack, top first: ${stack[*]}"

stdbuf -oL xev -root -event substructure >"$E2E_TMP/root-events" 2>/dev/null &
xev_pid=$!
sleep 0.3
e2e_exit_by_menu
e2e_check "the icon left the tray" desktop_wait_for 3 e2e_no_icon
e2e_equal "notes left on the screen" 0 "$(e2e_window_count Pinlet)"
sleep 0.3
kill "$xev_pid" 2>/dev/null
wait "$xev_pid" 2>/dev/null

# The windows destroyed, in order, of those that were notes.
destroyed=$(awk '/^DestroyNotify event/ {getline; sub(/.*window /, ""); sub(/,.*/, ""); print}' "$E2E_TMP/root-events" |
  grep -Fx -f <(printf '%s\n' "${stack[@]}"))
bottom_first=$(printf '%s\n' "${stack[@]}" | tac)
e2e_equal "the notes' windows destroyed from the bottom up" "$(echo $bottom_first)" "$(echo $destroyed)"

e2e_equal "stored note count" 6 "$(ini_get "$STORE" boot file)"
for i in 1 6; do e2e_equal "stored note $i" "${seeded[$((i - 1))]}" "$(ini_note "$STORE" "$i")"; done
e2e_finish
