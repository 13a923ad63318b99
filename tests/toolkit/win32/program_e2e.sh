#!/usr/bin/env bash
# The Windows program under Wine, end to end:
#   tests/toolkit/win32/program_e2e.sh <vimo-pinlet.exe> <wine-prefix.sh> [plain|readonly-windows|dpi=N|single]
# On the pass's display (DISPLAY) with trayer as the notification area and a
# prefix of its own.
# plain: the icon appears; a left click makes a note at 31, 31; typed text
#   arrives; "Exit" in the tray menu ends the program with status 0 and vimo.ini
#   in the prefix's Windows directory holds the note and the options; a second
#   start shows the note again, and the end of the session saves as "Exit" does;
#   on a third, what is typed is on disk after a pause of a second and a half,
#   while the program runs, and a kill loses none of it.
# readonly-windows: the Windows directory, holding a store, is mounted read-only
#   (in a mount namespace of the test's own): the program shows the store's note,
#   "Exit" saves it byte for byte to %APPDATA%\Vimo Pinlet\vimo.ini, a second
#   start shows it from there, and the Windows directory's store is unchanged.
# dpi=N: the prefix's display has N pixels per inch; a stored note is shown,
#   saved by "Exit" byte for byte as it was, and shown in the same place again.
# single: the command line answers --help, /?, --version (VIMO_VERSION) and a
#   wrong option with text and status (in a box when the program has no
#   standard handles); a second start docks no second icon and
#   has the first show its notes; --new makes notes in the running program; a
#   killed program blocks no later start.
# Everything it starts it ends by PID; the Wine server only for its own prefix.
set -euo pipefail
program=${1:?program}
make_prefix=${2:?wine-prefix.sh}
mode=${3:-plain}
: "${DISPLAY:?the test needs a display}"

if [ "$mode" = readonly-windows ] && [ -z "${VIMO_E2E_OWN_MOUNTS:-}" ]; then
  # A mount of its own, gone with the test however it ends.
  if ! unshare --mount --propagation private true 2>/dev/null; then
    echo "program_e2e: no mount namespace can be made here (needs root); skipped" >&2
    exit 77
  fi
  VIMO_E2E_OWN_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vimo-e2e-win32.XXXXXX")
export WINEPREFIX="$scratch/prefix" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C
trayer_pid="" program_pid="" read_only=""
cleanup() {
  local status=$?
  # The screen as the failure left it, before its windows go.
  if [ "$status" -ne 0 ] && command -v import >/dev/null; then
    local shot="${TMPDIR:-/tmp}/vimo-e2e-win32-failed.png"
    import -window root "$shot" 2>/dev/null && echo "program_e2e: the screen is in $shot" >&2
  fi
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$trayer_pid" ] && kill "$trayer_pid" 2>/dev/null || true
  [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true
  [ -n "$read_only" ] && umount -l "$read_only" 2>/dev/null || true
  rm -rf "$scratch"
  exit "$status"
}
trap cleanup EXIT INT TERM

fail() { echo "program_e2e: $*" >&2; exit 1; }
# Waits up to $1 tenths of a second for the command after it to succeed.
until_true() {
  local tenths=$1; shift
  for _ in $(seq "$tenths"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

"$make_prefix" "$WINEPREFIX"
windows="$WINEPREFIX/drive_c/windows"
store="$windows/vimo.ini"
[ ! -e "$store" ] || fail "a fresh prefix has a store already"
case "$mode" in
  plain | single) ;;
  readonly-windows)
    roaming=$(find "$WINEPREFIX/drive_c/users" -mindepth 3 -maxdepth 3 -path '*/AppData/Roaming' ! -path '*/Public/*' | head -1)
    [ -n "$roaming" ] || fail "the prefix has no user's AppData\\Roaming"
    store="$roaming/Vimo Pinlet/vimo.ini"
    ;;
  dpi=*)
    WINEDEBUG=-all wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "${mode#dpi=}" /f >/dev/null 2>&1
    wineserver -w
    ;;
  *) fail "unknown mode $mode" ;;
esac

# At the left, so the panel never moves when it grows: Wine 10 keeps the
# screen place a docked icon had when it was docked, and a panel that then
# moves leaves the icon's clicks going to whatever Wine thinks is there.
trayer --edge top --align left --widthtype request --height 24 --SetDockType true >/dev/null 2>&1 &
trayer_pid=$!
panel() { xdotool search --name '^panel$' | head -1; }
until_true 50 panel || fail "trayer did not come up"

# The icon inside trayer: its centre, in screen coordinates.
icon_centre() {
  local id line
  id=$(panel) || return 1
  line=$(xwininfo -tree -id "$id" | grep -m1 '"explorer.exe"') || return 1
  # "0x..: ("explorer.exe" "explorer.exe")  20x22+0+0  +1003+1"
  echo "$line" | sed -E 's/.* ([0-9]+)x([0-9]+)\+-?[0-9]+\+-?[0-9]+ +\+(-?[0-9]+)\+(-?[0-9]+).*/\3 \4 \1 \2/' |
    awk '{ printf "%d %d\n", $1 + $3 / 2, $2 + $4 / 2 }'
}
note_geometry() {
  xwininfo -root -tree | grep '"Pinlet": ("vimo-pinlet.exe"' | grep -oE '[0-9]+x[0-9]+\+-?[0-9]+\+-?[0-9]+' | head -1
}
start_program() {
  wine "$program" >"$scratch/program.log" 2>&1 &
  program_pid=$!
  until_true 100 icon_centre || fail "the icon did not appear in trayer"
  read -r icon_x icon_y < <(icon_centre)
  sleep 1  # the splash and the load of the stored notes
}
# The tray menu is the program's one shown window without a title.
menu_shown() {
  local id
  for id in $(xdotool search --onlyvisible --class '^vimo-pinlet\.exe$' 2>/dev/null); do
    [ -z "$(xdotool getwindowname "$id" 2>/dev/null)" ] && return 0
  done
  return 1
}
# Right click on the icon, and the keys once the menu is there: a key pressed
# before would go to a note.
in_tray_menu() {
  xdotool mousemove "$icon_x" "$icon_y" click 3
  until_true 100 menu_shown || fail "the tray menu did not open"
  sleep 0.2
  xdotool key "$@"
}
# "Exit", the menu's last item.
exit_from_menu() { in_tray_menu Up Return; }
wait_end() {
  local pid=$program_pid status=0
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end"
  wait "$pid" || status=$?
  program_pid=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status"
}
store_text() { tr -d '\r' <"$store"; }
expect_store() {
  local want=$1
  diff <(store_text) <(printf '%s\n' "$want") >&2 || fail "the store differs from what was expected"
}
# Each argument is a whole line of the store.
expect_lines() {
  local want
  for want in "$@"; do
    store_text | grep -qxF -- "$want" || { store_text >&2; fail "the session's end did not save \"$want\""; }
  done
}
# Types " again" at the end of the note under x, y; then Wine's end of the
# session, where every window is asked, then told.
add_again_and_end_session() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool key ctrl+End
  xdotool type --delay 30 " again"
  sleep 0.3
  wine wineboot --end-session >/dev/null 2>&1
  wait_end
}

plain_flow() {
  echo "program_e2e: first run"
  start_program
  xdotool mousemove "$icon_x" "$icon_y" click 1
  until_true 50 note_geometry || fail "a left click made no note"
  [ "$(note_geometry)" = "122x92+31+31" ] || fail "the note stands at $(note_geometry), not 122x92+31+31"
  # Keys go to the window under the pointer: there is no window manager.
  xdotool mousemove 60 80
  sleep 0.2
  xdotool type --delay 30 "e2e note"
  sleep 0.3
  exit_from_menu
  wait_end
  expect_store "[boot]
file=1
[1]
line=1
0=e2e note
height=92
width=122
top=31
left=31
[Screen]
Visible=1
OnStart=1
OnTop=1
ShowAllWhenAdd=1"

  echo "program_e2e: second run, ended with the session"
  start_program
  until_true 50 note_geometry || fail "the stored note was not shown again"
  [ "$(note_geometry)" = "122x92+31+31" ] || fail "the stored note stands at $(note_geometry)"
  add_again_and_end_session 60 80
  # The loaded text ends in a line break, so the typing makes a second line.
  expect_lines "file=1" "line=2" "0=e2e note" "1= again" "top=31" "left=31"

  echo "program_e2e: third run, typing saved while it runs"
  start_program
  until_true 50 note_geometry || fail "the stored note was not shown on the third run"
  xdotool mousemove 60 80
  sleep 0.2
  xdotool key ctrl+End
  xdotool type --delay 30 "kept"
  store_has_kept() { store_text | grep -q "=kept$"; }
  sleep 0.6
  ! store_has_kept || { store_text >&2; fail "saved before the user paused"; }
  until_true 30 store_has_kept || { store_text >&2; fail "the typing was not saved while the program ran"; }
  kill -KILL "$program_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
  store_text | grep -q "=kept$" || fail "the store lost the typing at the kill"
  store_text | grep -qxF "0=e2e note" || fail "the store lost the stored note at the kill"
}

# A stored note at a place and size that no default gives, as the program
# writes it (CRLF line ends).
seed_text='[boot]
file=1
[1]
line=1
0=kept note
height=91
width=121
top=35
left=33
[Screen]
Visible=1
OnStart=1
OnTop=1
ShowAllWhenAdd=1'
seeded_flow() {
  local seed="$scratch/seed.ini" shown
  printf '%s\n' "$seed_text" | sed 's/$/\r/' >"$seed"
  cp "$seed" "$windows/vimo.ini"
  if [ "$mode" = readonly-windows ]; then
    mount --bind "$windows" "$windows" && read_only=$windows
    mount -o remount,ro,bind "$windows" || fail "the Windows directory could not be made read-only"
    ! touch "$windows/probe" 2>/dev/null || fail "the read-only Windows directory takes files"
  fi

  echo "program_e2e: first run, $mode"
  start_program
  until_true 50 note_geometry || fail "the stored note was not shown"
  shown=$(note_geometry)
  echo "program_e2e: the note stands at $shown"
  exit_from_menu
  wait_end
  cmp "$store" "$seed" || { store_text >&2; fail "the store is not the stored note byte for byte"; }
  cmp "$windows/vimo.ini" "$seed" || fail "the Windows directory's store changed"

  echo "program_e2e: second run, $mode"
  start_program
  until_true 50 note_geometry || fail "the saved note was not shown again"
  [ "$(note_geometry)" = "$shown" ] || fail "the note came back at $(note_geometry), not $shown"
  add_again_and_end_session $(($(echo "$shown" | cut -d+ -f2) + 20)) $(($(echo "$shown" | cut -d+ -f3) + 40))
  expect_lines "file=1" "line=2" "0=kept note" "1= again" "height=91" "width=121" "top=35" "left=33"
  if [ "$mode" = readonly-windows ]; then
    cmp "$windows/vimo.ini" "$seed" || fail "the Windows directory's store changed"
    [ "$(ls -A "$(dirname "$store")")" = vimo.ini ] || fail "more than the store in its folder: $(ls -A "$(dirname "$store")")"
  fi
}

single_flow() {
  local version=${VIMO_VERSION:?the version the program was built with}
  printf '%s\n' "$seed_text" | sed 's/$/\r/' >"$store"
  echo "program_e2e: the command line"
  # answer ARGS...: a start in the foreground; OUT, ERR (line ends as "\n") and STATUS.
  answer() {
    STATUS=0
    timeout 60 wine "$program" "$@" >"$scratch/out" 2>"$scratch/err" || STATUS=$?
    OUT=$(tr -d '\r' <"$scratch/out")
    ERR=$(tr -d '\r' <"$scratch/err")
  }
  for help in --help /?; do
    answer "$help"
    [ "$STATUS" -eq 0 ] || fail "$help: status $STATUS"
    grep -q '^Usage: vimo-pinlet \[--new\]$' <<<"$OUT" || fail "$help: no usage on stdout: $OUT"
    grep -q '^  /? ' <<<"$OUT" || fail "$help: the usage does not name /?"
    [ -z "$ERR" ] || fail "$help: stderr: $ERR"
  done
  answer --version
  [ "$STATUS" -eq 0 ] || fail "--version: status $STATUS"
  [ "$OUT" = "Vimo Pinlet $version" ] || fail "--version: '$OUT'"
  answer --bogus
  [ "$STATUS" -eq 2 ] || fail "--bogus: status $STATUS"
  [ -z "$OUT" ] || fail "--bogus: stdout: $OUT"
  [ "$(head -n 1 <<<"$ERR")" = "vimo-pinlet: unrecognized option '--bogus'" ] || fail "--bogus: stderr: $ERR"
  [ "$(sed -n 2p <<<"$ERR")" = "Usage: vimo-pinlet [--new]" ] || fail "--bogus: no usage after the error"
  [ -z "$(icon_centre)" ] || fail "an answer of the command line docked an icon"
  # Opened from the desktop, with no standard handles and no console to attach
  # to, the program shows its answer in a box.
  (wine "$program" --version >&- 2>&- </dev/null; echo "$?" >"$scratch/box.status") &
  local box_pid=$!
  box_shown() { xdotool search --onlyvisible --name '^Vimo Pinlet$'; }
  until_true 100 box_shown || fail "--version without standard handles showed no box"
  # Wine maps the box before it gives it the keyboard: a key pressed in between
  # goes nowhere, and the box would wait for ever.
  box_has_keyboard() { box_shown | grep -qxF "$(xdotool getwindowfocus)"; }
  until_true 100 box_has_keyboard || fail "the box of --version did not take the keyboard"
  xdotool mousemove 10 10 key Return
  box_closed() { ! kill -0 "$box_pid"; }
  until_true 100 box_closed || fail "Return did not close the box of --version"
  wait "$box_pid" || true
  [ "$(cat "$scratch/box.status")" = 0 ] || fail "--version in a box: status $(cat "$scratch/box.status")"

  echo "program_e2e: one program per store"
  shown_notes() { xdotool search --onlyvisible --name '^Pinlet$' 2>/dev/null | grep -c .; }
  notes_shown_are() { [ "$(shown_notes)" -eq "$1" ]; }
  icon_count() { xwininfo -tree -id "$(panel)" | grep -c '"explorer.exe"'; }
  no_icon() { [ -z "$(icon_centre)" ]; }
  start_program
  until_true 50 notes_shown_are 1 || fail "the stored note was not shown"
  # "Close All", the menu's third item.
  in_tray_menu Down Down Down Return
  until_true 30 notes_shown_are 0 || fail "Close All left the note shown"
  answer
  [ "$STATUS" -eq 0 ] || fail "second start: status $STATUS, stderr: $ERR"
  [ "$(grep -c . <<<"$ERR")" -eq 1 ] && grep -q "already running" <<<"$ERR" || fail "second start: stderr: $ERR"
  until_true 50 notes_shown_are 1 || fail "the second start did not have the first show its note"
  [ "$(icon_count)" -eq 1 ] || fail "$(icon_count) icons after the second start"
  answer --new
  [ "$STATUS" -eq 0 ] || fail "--new: status $STATUS"
  answer --new
  [ "$STATUS" -eq 0 ] || fail "second --new: status $STATUS"
  until_true 50 notes_shown_are 3 || fail "two --new made $(( $(shown_notes) - 1 )) notes"
  [ "$(icon_count)" -eq 1 ] || fail "$(icon_count) icons after --new"
  kill -0 "$program_pid" || fail "the first program is gone"

  echo "program_e2e: a killed program blocks no later start"
  kill -KILL "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
  until_true 50 no_icon || fail "the killed program's icon stayed"
  start_program
  answer
  [ "$STATUS" -eq 0 ] && grep -q "already running" <<<"$ERR" || fail "after the kill, a start did not hand over: $STATUS $ERR"
  [ "$(icon_count)" -eq 1 ] || fail "$(icon_count) icons after the kill and two starts"
  exit_from_menu
  wait_end
}

case "$mode" in
  plain) plain_flow ;;
  single) single_flow ;;
  *) seeded_flow ;;
esac
echo "program_e2e: passed ($mode)"
