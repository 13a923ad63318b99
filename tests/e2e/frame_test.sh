#!/usr/bin/env bash
# The note's own thin title bar and frame: dragging the title bar moves the
# note, dragging its edges and corner resizes it, and "Exit" stores the note's
# new place and size.
. "$(dirname "$0")/e2e-lib.sh"
e2e_begin

e2e_start_program
e2e_wait_started
e2e_click_icon 1
e2e_wait_windows Pinlet 1 3 || e2e_abort "a left click on the icon made no note"
note=$(e2e_windows Pinlet)
e2e_equal "the new note" "31 31 122 92" "$(e2e_geometry "$note")"
xdotool type --delay 30 "drag me"
e2e_shot note

# The title bar is the thin strip at the top, the frame the outer pixels.
e2e_drag 80 37 200 150
e2e_near "dragging the title bar moves the note" "231 181 122 92" "$(e2e_geometry "$note")"
e2e_shot moved

read -r x y w h <<<"$(e2e_geometry "$note")"
e2e_drag $((x + w - 2)) $((y + h - 2)) 80 60
e2e_near "dragging the bottom-right corner resizes it" "$x $y $((w + 80)) $((h + 60))" "$(e2e_geometry "$note")"
e2e_shot resized

read -r x y w h <<<"$(e2e_geometry "$note")"
e2e_drag $((x + 1)) $((y + h / 2)) -40 0
e2e_near "dragging the left edge moves that edge only" "$((x - 40)) $y $((w + 40)) $h" "$(e2e_geometry "$note")"
e2e_shot left-edge

read -r x y w h <<<"$(e2e_geometry "$note")"
# A drag inside the text selects; it must not move the note.
e2e_drag $((x + 30)) $((y + 40)) 50 20
e2e_equal "a drag in the text leaves the note in place" "$x $y $w $h" "$(e2e_geometry "$note")"
final=$(e2e_geometry "$note")
e2e_shot final

e2e_menu Up Return
if e2e_wait_exit 10; then
  e2e_equal "exit status" 0 "$PROGRAM_STATUS"
else
  e2e_abort "the program did not end after \"Exit\""
fi
read -r x y w h <<<"$final"
e2e_equal "the store holds the new place and size" "$x $y $w $h|drag me" "$(ini_note "$STORE" 1)"
e2e_finish
