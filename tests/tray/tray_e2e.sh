#!/usr/bin/env bash
# The tray icon on a real desktop: tray_probe puts it into trayer, xdotool
# clicks it, and the messages and events the probe prints are checked.
#   tray_e2e.sh PROBE SCENARIO
# Scenarios: click, right, middle, double, error, tips, restart, late, notray.
# Exit 77 (skip) when the desktop's programs are missing.
set -u
probe=$1
scenario=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/desktop-session.sh"

fail() {
  echo "FAIL ($scenario): $*" >&2
  echo "--- probe output:" >&2
  cat "$out" >&2
  exit 1
}

start_options=()
case "$scenario" in late | notray) start_options+=(--no-tray) ;; esac
desktop_start "${start_options[@]}"
status=$?
if [ $status -eq 77 ]; then
  echo "SKIP: no desktop to test on (install: scripts/install-deps.sh test)"
  exit 77
fi
[ $status -eq 0 ] || exit 1

out=$DESKTOP_LOG_DIR/probe.out
probe_pid=
end_probe() {
  if [ -n "$probe_pid" ] && kill -0 "$probe_pid" 2>/dev/null; then
    kill -TERM "$probe_pid"
    wait "$probe_pid" 2>/dev/null
  fi
  desktop_stop
}
trap end_probe EXIT

start_probe() {
  "$probe" "$@" >"$out" 2>"$DESKTOP_LOG_DIR/probe.err" &
  probe_pid=$!
}

has_line() { grep -qx -- "$1" "$out"; }
wait_line() {  # wait_line SECONDS LINE
  desktop_wait_for "$1" has_line "$2" || fail "no line '$2' within $1 s"
}
messages() { grep '^message 1025 ' "$out" | awk '{print $4}' | tr '\n' ' ' | sed 's/ $//'; }
events() { grep '^event ' "$out" | cut -d' ' -f2- | tr '\n' ',' | sed 's/,$//'; }

# The icon's window inside trayer: sets icon_x, icon_y (its centre).
find_icon() {
  local line
  desktop_wait_for 5 has_icon
  line=$(desktop_tray_icons | head -n 1)
  [ -n "$line" ] || fail "no icon docked in trayer"
  read -r icon_window icon_w icon_h icon_left icon_top <<<"$line"
  icon_x=$((icon_left + icon_w / 2))
  icon_y=$((icon_top + icon_h / 2))
  [ "$(desktop_tray_icons | wc -l)" -eq 1 ] || fail "more than one icon: $(desktop_tray_icons)"
}
has_icon() { [ -n "$(desktop_tray_icons)" ]; }

count_messages() { grep -c '^message 1025 ' "$out"; }
# More messages than `before`, the last of them with this lParam.
last_message_is() {
  [ "$(count_messages)" -gt "$before" ] && [ "$(grep '^message 1025 ' "$out" | tail -n 1 | awk '{print $4}')" = "$1" ]
}

# Clicks with the pointer resting on the icon, then waits for the last message;
# anything arriving later would show in the checks that follow.
click_icon() {  # click_icon BUTTON REPEAT LAST-LPARAM
  before=$(count_messages)
  xdotool mousemove "$icon_x" "$icon_y"
  sleep 0.2
  xdotool click --repeat "$2" --delay 80 "$1"
  desktop_wait_for 5 last_message_is "$3" || fail "no message ending in $3"
  sleep 0.5
}

# The mapped top-level windows (a menu would be one more).
visible_windows() { xdotool search --maxdepth 1 --onlyvisible --name '' 2>/dev/null | sort; }

# The icon shows the program icon: its window holds more than two colours.
check_picture() {
  command -v import >/dev/null 2>&1 || return 0
  local colours
  colours=$(import -window "$icon_window" -depth 8 txt:- 2>/dev/null | tail -n +2 | awk '{print $3}' | sort -u | wc -l)
  [ "$colours" -gt 2 ] || fail "the icon window shows $colours colours: no picture"
}

expect() {  # expect WHAT ACTUAL WANTED
  [ "$2" = "$3" ] || fail "$1: got '$2', want '$3'"
}

case "$scenario" in
  click)
    start_probe
    wait_line 10 added
    find_icon
    check_picture
    click_icon 1 1 514
    expect messages "$(messages)" "513 514"
    # wParam is the icon id, 0
    expect wparams "$(grep '^message 1025 ' "$out" | awk '{print $3}' | sort -u)" "0"
    expect events "$(events)" "MouseDown 0 8,Click,MouseUp 0 8"
    ;;
  right)
    start_probe
    wait_line 10 added
    find_icon
    windows_before=$(visible_windows)
    click_icon 3 1 517
    expect messages "$(messages)" "516 517"
    expect events "$(events)" "MouseDown 1 16,MouseUp 1 16"
    # Qt opened no menu of its own: no new window is on the screen.
    expect "mapped windows" "$(visible_windows)" "$windows_before"
    ;;
  middle)
    start_probe
    wait_line 10 added
    find_icon
    click_icon 2 1 520
    expect messages "$(messages)" "519 520"
    expect events "$(events)" "MouseDown 2 32,MouseUp 2 32"
    ;;
  double)
    start_probe
    wait_line 10 added
    find_icon
    click_icon 1 2 514
    expect messages "$(messages)" "513 514 515 514"
    expect events "$(events)" "MouseDown 0 8,Click,MouseUp 0 8,DblClick,MouseUp 0 8"
    ;;
  error)
    # An exception from a handler ends in the error box; the next message still comes.
    start_probe --throw-on-click
    wait_line 10 added
    find_icon
    click_icon 1 1 514
    wait_line 2 "box probe failure."
    expect messages "$(messages)" "513 514"
    expect events "$(events)" "MouseDown 0 8,Click"
    click_icon 3 1 517
    expect messages "$(messages)" "513 514 516 517"
    ;;
  tips)
    start_probe --tips
    wait_line 10 added
    five_tips() { [ "$(grep -cE '^(tip|no tip)' "$out")" -ge 5 ]; }
    desktop_wait_for 5 five_tips || fail "fewer than five tips"
    expect tips "$(grep -E '^(tip|no tip)' "$out" | tr '\n' '|')" \
      "tip Vimo Pinlet|tip Second tip|tip Second tip|tip $(printf 'x%.0s' $(seq 63))|tip $(printf 'x%.0s' $(seq 63))|"
    find_icon
    check_picture
    ;;
  restart)
    start_probe
    wait_line 10 added
    find_icon
    desktop_tray_stop || fail "trayer did not go away"
    desktop_tray_start || fail "trayer did not come back"
    find_icon
    check_picture
    click_icon 1 1 514
    expect messages "$(messages)" "513 514"
    ;;
  late)
    # The program starts first; the tray host appears 2 s later.
    start_probe
    wait_line 10 adding
    sleep 2
    has_line added && fail "the icon was added with no tray host"
    has_line "failed Cannot create shell notification icon" && fail "gave up before the tray host came"
    desktop_tray_start || fail "trayer did not start"
    wait_line 10 added
    find_icon
    click_icon 1 1 514
    expect messages "$(messages)" "513 514"
    ;;
  notray)
    # No tray host within the wait: the component reports the refused icon.
    started=$SECONDS
    start_probe --tray-wait-ms 1500
    wait_line 10 "failed Cannot create shell notification icon"
    wait "$probe_pid"
    expect "exit status" "$?" 3
    probe_pid=
    [ $((SECONDS - started)) -ge 1 ] || fail "did not wait for a tray host"
    ;;
  *)
    echo "unknown scenario '$scenario'" >&2
    exit 2
    ;;
esac
echo "PASS ($scenario): messages '$(messages)'"
exit 0
