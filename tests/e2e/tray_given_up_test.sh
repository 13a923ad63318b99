#!/usr/bin/env bash
# A tray that gives up its selection and keeps its window (xembed_tray, a small
# tray of the tests': trayer destroys its window when it loses the selection),
# and one that takes the selection without telling anyone: the program counts
# the tray it was docked in as gone, as it does a destroyed one, leaves nothing
# of its own on the screen meanwhile, and its icon docks into the tray that
# comes next and takes clicks there. Both for the icon Qt docks itself (no
# StatusNotifierItem host at the start) and for the one the program docks
# while Qt keeps its icon over D-Bus (xfce4-panel at the start, then gone).
if [ -z "${VIMO_GIVEN_UP_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "tray_given_up: no dbus-run-session (dbus-daemon)" >&2; exit 77; }
  VIMO_GIVEN_UP_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
. "$(dirname "$0")/e2e-lib.sh"
[ -x "${VIMO_XEMBED_TRAY:-}" ] || { echo "tray_given_up: VIMO_XEMBED_TRAY does not name the test tray" >&2; exit 77; }
command -v xfce4-panel >/dev/null || { echo "tray_given_up: no xfce4-panel" >&2; exit 77; }
e2e_begin --no-tray
export NO_AT_BRIDGE=1

TRAYS=() TRAYS_STARTED=0
stop_trays() {
  local pid
  for pid in "${TRAYS[@]}"; do
    kill -TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  TRAYS=()
}
trap 'stop_trays; e2e_cleanup' EXIT
trap 'stop_trays; e2e_cleanup; exit 130' INT
trap 'stop_trays; e2e_cleanup; exit 143' TERM
trap 'stop_trays; e2e_cleanup; exit 129' HUP

# start_tray [xembed_tray's options]: TRAY_PID and TRAY_WIN once it owns the selection.
start_tray() {
  TRAYS_STARTED=$((TRAYS_STARTED + 1))
  local out=$E2E_TMP/tray.$TRAYS_STARTED
  "$VIMO_XEMBED_TRAY" "$@" >"$out" 2>>"$E2E_ART/xembed_tray.log" &
  TRAY_PID=$!
  TRAYS+=("$TRAY_PID")
  desktop_wait_for 5 grep -q '^ready ' "$out" || e2e_abort "the test tray did not start"
  TRAY_WIN=$(awk '/^ready / {print $2}' "$out")
  e2e_log "test tray $TRAY_WIN ($TRAY_PID${1:+, $1})"
}

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
children() { xwininfo -children -id "$1" 2>/dev/null | awk '/^     0x/ {print $1}'; }

# The mapped icons' windows in a test tray.
test_tray_icon_ids() {
  local w
  for w in $(children "$1"); do
    viewable "$w" && echo "$w"
  done
}
# The mapped icons in a test tray, "x y width height" each (on the screen).
test_tray_icons() {
  local w
  for w in $(children "$1"); do
    viewable "$w" && e2e_geometry "$w"
  done
}
# wait_test_tray_icon WINDOW SECONDS: ICON_X, ICON_Y once one icon is there.
wait_test_tray_icon() {
  local deadline=$(( $(e2e_now_ms) + $2 * 1000 )) line
  while :; do
    line=$(test_tray_icons "$1" | head -n 1)
    if [ -n "$line" ]; then
      set -- $line
      ICON_X=$(($1 + $3 / 2)) ICON_Y=$(($2 + $4 / 2))
      return 0
    fi
    [ "$(e2e_now_ms)" -lt $deadline ] || return 1
    sleep 0.05
  done
}
test_tray_empty() { [ -z "$(test_tray_icons "$1")" ]; }

# The program's windows mapped right on the root window (an icon no tray holds;
# notes and dialogs sit in the window manager's frames).
program_on_root() {
  local w
  for w in $(children "$(xwininfo -root | awk '/Window id:/ {print $4}')"); do
    viewable "$w" && xprop -id "$w" WM_CLASS 2>/dev/null | grep -q '"vimo-pinlet"' && echo "$w"
  done
}
nothing_on_root() { [ -z "$(program_on_root)" ]; }

# An item is registered with the panel's StatusNotifierWatcher.
sni_registered() {
  dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
    string:RegisteredStatusNotifierItems 2>/dev/null | grep -q '/StatusNotifierItem"'
}

# given_up WHAT: the tray in TRAY_WIN has lost its selection; its window stays,
# the icon left it and nothing of the program is mapped on the root.
given_up() {
  e2e_check "$1: the tray's window stays" viewable "$TRAY_WIN"
  e2e_check "$1: the icon left the tray" desktop_wait_for 5 test_tray_empty "$TRAY_WIN"
  sleep 1
  e2e_check "$1: nothing of the program is mapped on the root" nothing_on_root
  e2e_shot "$2"
}

# click_makes_note WHAT COUNT: a left click on the icon at ICON_X, ICON_Y opens a note.
click_makes_note() {
  e2e_click_icon 1
  e2e_check "$1: a left click on the icon made a note" e2e_wait_windows Pinlet "$2" 3
}

# trays_come_and_go KIND: the program runs with its icon docked in the test
# tray TRAY_WIN (TRAY_PID). That tray gives its selection up, takes it back,
# gives it up and takes it back at once, and gives it up again; trayer comes after it and goes; another test tray
# comes, then one that takes the selection from it silently (and the one it
# takes it from hands the icon back to the root still mapped). The icon follows, and Exit from its menu ends
# the program with the two notes made on the way stored.
trays_come_and_go() {
  local kind=$1 first=$TRAY_WIN second silent
  e2e_shot "$kind-docked"
  kill -USR1 "$TRAY_PID"
  given_up "$kind, tray gave up" "$kind-given-up"
  kill -USR2 "$TRAY_PID"
  e2e_check "$kind: the icon docked again into the tray that took its selection back" \
    wait_test_tray_icon "$TRAY_WIN" 10
  e2e_shot "$kind-back"
  local docked
  docked=$(test_tray_icon_ids "$TRAY_WIN")
  kill -HUP "$TRAY_PID"
  redocked() { local now; now=$(test_tray_icon_ids "$TRAY_WIN"); [ -n "$now" ] && [ "$now" != "$docked" ]; }
  e2e_check "$kind: an icon docked anew into the tray that gave its selection up and took it back at once" \
    desktop_wait_for 10 redocked
  e2e_check "$kind: one icon there" test "$(test_tray_icon_ids "$TRAY_WIN" | grep -c .)" -eq 1
  kill -USR1 "$TRAY_PID"
  given_up "$kind, tray gave up again" "$kind-given-up-again"
  desktop_tray_start || e2e_abort "trayer did not start"
  e2e_wait_icon 10 || e2e_abort "$kind: no icon docked into trayer after the tray gave its selection up"
  e2e_shot "$kind-then-trayer"
  click_makes_note "$kind, in trayer" 1
  e2e_check "$kind: the tray that gave up, still there, holds no icon" test_tray_empty "$first"
  stop_trays
  desktop_tray_stop
  e2e_check "$kind, trayer gone: nothing of the program is mapped on the root" desktop_wait_for 3 nothing_on_root
  start_tray --keep-mapped
  e2e_check "$kind: the icon docked into the next test tray" wait_test_tray_icon "$TRAY_WIN" 10
  second=$TRAY_WIN
  start_tray --silent --at 520
  silent=$TRAY_WIN
  TRAY_WIN=$second
  given_up "$kind, selection taken silently" "$kind-taken-silently"
  TRAY_WIN=$silent
  if wait_test_tray_icon "$TRAY_WIN" 10; then
    e2e_shot "$kind-silent-tray"
    click_makes_note "$kind, in the tray that took the selection silently" 2
  else
    e2e_fail "$kind: no icon docked into the tray that took the selection silently"
  fi
  e2e_exit_by_menu "$kind"
  e2e_equal "$kind: the notes were stored" 2 "$(ini_get "$STORE" boot file)"
  stop_trays
}

# ---- the icon Qt docks itself (no StatusNotifierItem host at the start)
start_tray
e2e_start_program
wait_test_tray_icon "$TRAY_WIN" 10 || e2e_abort "the icon did not dock into the test tray"
e2e_wait_splash_gone 5 || e2e_abort "the splash window did not go away"
trays_come_and_go qt

# ---- the icon the program docks while Qt keeps its own over D-Bus (the
# panel at the start, then gone)
rm -f "$STORE"
desktop_sni_start || e2e_abort "the panel did not start"
e2e_start_program
desktop_wait_for 10 sni_registered || e2e_abort "the program registered no StatusNotifierItem"
e2e_wait_splash_gone 5 || e2e_abort "the splash window did not go away"
desktop_sni_stop || e2e_fail "the panel did not go away"
start_tray
wait_test_tray_icon "$TRAY_WIN" 10 || e2e_abort "the program docked no icon into the test tray after the panel"
trays_come_and_go dbus
e2e_finish
