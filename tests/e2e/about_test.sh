#!/usr/bin/env bash
# The About dialog from the tray menu: 296 x 213, centred, every time a new one;
# Enter and the space bar close it, Escape does not; "Exit" chosen while it is
# open still ends the program normally.
. "$(dirname "$0")/e2e-lib.sh"
e2e_begin

about_where="$(( (SCREEN_W - 296) / 2 )) $(( (SCREEN_H - 213) / 2 )) 296 213"

# open_about LABEL: About from the menu; sets ABOUT to its window.
open_about() {
  e2e_menu Down Down Down Down Return
  if ! e2e_wait_windows About 1 3; then
    e2e_fail "$1: \"About\" opened no dialog"
    return 1
  fi
  ABOUT=$(e2e_windows About)
  e2e_equal "$1: centred, 296 x 213" "$about_where" "$(e2e_geometry "$ABOUT")"
  e2e_equal "$1: no frame added by the window manager" "0 0 0 0" "$(e2e_frame_extents "$ABOUT")"
  desktop_wait_for 2 e2e_focus_is "$ABOUT" || e2e_fail "$1: the dialog has no keyboard focus"
}

e2e_start_program
e2e_wait_started

# A note on the screen, so the dialog's modality has something to hold.
e2e_click_icon 1
e2e_wait_windows Pinlet 1 3 || e2e_abort "a left click on the icon made no note"
note=$(e2e_windows Pinlet)
xdotool type --delay 30 "before"

if open_about "first About"; then
  e2e_shot about
  first_about=$ABOUT
  xdotool key Escape
  sleep 0.4
  e2e_equal "Escape leaves the dialog open" 1 "$(e2e_window_count About)"
  # Typing meant for the note while the dialog is up must not reach it.
  timeout 2 xdotool windowfocus --sync "$note" 2>/dev/null || true
  xdotool type --delay 30 "X"
  sleep 0.2
  e2e_press_in "$first_about" Return
  e2e_check "Enter closes the dialog" e2e_wait_windows About 0 3
  e2e_check "the dialog window is destroyed" bash -c "! xwininfo -id $first_about >/dev/null 2>&1"
  e2e_shot about-closed
fi

if open_about "second About"; then
  xdotool key space
  e2e_check "the space bar closes the dialog" e2e_wait_windows About 0 3
fi

# "Exit" from the tray while the dialog is open.
if open_about "third About"; then
  e2e_shot about-before-exit
  e2e_menu Up Return
fi
if e2e_wait_exit 10; then
  e2e_equal "exit status after \"Exit\" with the dialog open" 0 "$PROGRAM_STATUS"
else
  e2e_abort "the program did not end after \"Exit\" with the dialog open"
fi
e2e_equal "the note's text, untouched by typing during the dialog" "31 31 122 92|before" "$(ini_note "$STORE" 1)"
e2e_finish
