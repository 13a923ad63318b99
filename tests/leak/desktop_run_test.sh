#!/usr/bin/env bash
# The real program, used as a person uses it on a desktop of its own, ends with
# no leak of its own memory. The leak checker is one of:
#
#   desktop_run_test.sh lsan [--session-bus]   the sanitizer build; LeakSanitizer
#                                              checks at exit
#                                              (tests/support/lsan.supp)
#   desktop_run_test.sh memcheck               the normal build under Valgrind's
#                                              memcheck (memcheck.supp)
#
# --session-bus gives the program a private D-Bus session bus, as on a desktop;
# without it there is none, as on a bare X session or CI.
#
# First a canary leaks from a timer event of the toolkit's loop: with the same
# options and suppressions it must be reported, so a passing run means something
# and no suppression is wide enough to hide a leak of ours.
# Then two runs of the program: the first makes three notes from the tray, types
# into them, deletes one through its own "Exit", switches "Always on top" off and
# on, opens About and closes it with Enter, and ends with the tray's "Exit"; the
# second loads the two stored notes and ends with "Exit" again. Each run must end
# with status 0 (a leak makes it 23), write the expected store and leave no
# report in the checker's log. The suppressions that matched are printed.
#
# Environment, set by CTest: VIMO_PINLET, VIMO_LEAK_CANARY, VIMO_SOURCE_DIR,
# VIMO_E2E_ARTIFACTS. Logs: $VIMO_E2E_ARTIFACTS/<test>/<run>-<checker>.<pid>.
. "$(dirname "$0")/../e2e/e2e-lib.sh"

TOOL=${1:-}
SESSION_BUS=0
[ "${2:-}" = --session-bus ] && SESSION_BUS=1
case "$TOOL" in
  lsan | memcheck) ;;
  *) echo "usage: $0 lsan|memcheck [--session-bus]" >&2; exit 2 ;;
esac
E2E_NAME=${TOOL}_run
[ $SESSION_BUS = 1 ] && E2E_NAME+=_session_bus
HERE=$(cd "$(dirname "$0")" && pwd)
LEAK_EXIT=23
BUS_PID=
# Seconds to wait for each step; Valgrind makes the program many times slower.
WAIT=10
[ "$TOOL" = memcheck ] && WAIT=40

if [ ! -x "${VIMO_LEAK_CANARY:-}" ]; then
  echo "$E2E_NAME: VIMO_LEAK_CANARY does not name the canary program" >&2
  exit 1
fi
if [ "$TOOL" = memcheck ] && ! command -v valgrind >/dev/null; then
  echo "$E2E_NAME: no valgrind (scripts/install-deps.sh test)" >&2
  exit 77
fi
if [ $SESSION_BUS = 1 ] && ! command -v dbus-daemon >/dev/null; then
  echo "$E2E_NAME: no dbus-daemon for a private session bus" >&2
  exit 77
fi

e2e_begin

# The bus is ours: started here, ended by its process id, before the desktop goes.
leak_cleanup() {
  if [ -n "$BUS_PID" ]; then
    kill "$BUS_PID" 2>/dev/null
    wait "$BUS_PID" 2>/dev/null
    BUS_PID=
  fi
  e2e_cleanup
}
trap 'leak_cleanup' EXIT
trap 'leak_cleanup; exit 130' INT
trap 'leak_cleanup; exit 143' TERM
trap 'leak_cleanup; exit 129' HUP

unset DBUS_SESSION_BUS_ADDRESS
if [ $SESSION_BUS = 1 ]; then
  dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" \
    --print-address=3 3>"$E2E_TMP/bus-address" >>"$E2E_ART/dbus-daemon.log" 2>&1 &
  BUS_PID=$!
  desktop_wait_for 5 test -s "$E2E_TMP/bus-address" || e2e_abort "the session bus did not start"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$E2E_TMP/bus-address")
  export DBUS_SESSION_BUS_ADDRESS
  e2e_log "session bus $BUS_PID at $DBUS_SESSION_BUS_ADDRESS"
fi

# ---- the checker

# checked RUN PROGRAM: a script that runs PROGRAM under the checker, its log
# named RUN-<checker>.<pid>. The program keeps its name, so its windows' class.
checked() {
  local run=$1 program=$2 script=$E2E_TMP/checked-$1
  if [ "$TOOL" = lsan ]; then
    # Full stacks (no fast unwinding), so that a suppression meets every frame.
    cat >"$script" <<EOF
#!/bin/sh
export ASAN_OPTIONS="detect_leaks=1:exitcode=$LEAK_EXIT:atexit=1:fast_unwind_on_malloc=0:malloc_context_size=40:log_path=$E2E_ART/$run-asan"
export LSAN_OPTIONS="suppressions=$HERE/../support/lsan.supp:print_suppressions=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$E2E_ART/$run-ubsan"
exec "$program"
EOF
  else
    # A child that libdbus forks (to start dbus-launch) is a copy of the program
    # that never returns to it: its memory says nothing, so it is not checked.
    cat >"$script" <<EOF
#!/bin/sh
exec valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect \
  --errors-for-leak-kinds=definite,indirect --error-exitcode=$LEAK_EXIT \
  --child-silent-after-fork=yes --num-callers=40 \
  --suppressions="$HERE/memcheck.supp" -s \
  --log-file="$E2E_ART/$run-memcheck.%p" "$program"
EOF
  fi
  chmod +x "$script"
  echo "$script"
}

run_logs() { compgen -G "$E2E_ART/$1-*.[0-9]*"; }
run_log_text() {
  local files
  files=$(run_logs "$1")
  [ -n "$files" ] || return 0
  # shellcheck disable=SC2086
  cat $files
}

# The lines that report a fault: a leak, a memory error, undefined behaviour.
reports() {
  if [ "$TOOL" = lsan ]; then
    run_log_text "$1" | grep -E 'ERROR: (LeakSanitizer|AddressSanitizer)|runtime error:|SUMMARY: '
  else
    run_log_text "$1" | grep -E '(definitely|indirectly) lost in loss record|^==[0-9]+== (Invalid|Conditional|Use of uninit|Syscall param|Mismatched|Source and dest)'
  fi
}

# "bytes blocks" of our leaks as the checker reports them, "0 0" without any.
leak_summary() {
  if [ "$TOOL" = lsan ]; then
    run_log_text "$1" | sed -n 's/.*SUMMARY: AddressSanitizer: \([0-9]*\) byte(s) leaked in \([0-9]*\) allocation(s).*/\1 \2/p'
  else
    run_log_text "$1" | tr -d ',' | sed -n 's/.*\(definitely\|indirectly\) lost: \([0-9]*\) bytes in \([0-9]*\) blocks.*/\2 \3/p'
  fi | awk '{b += $1; n += $2} END {print b + 0, n + 0}'
}

# The suppressions that matched, "count bytes-or-errors name" each.
suppressed() {
  if [ "$TOOL" = lsan ]; then
    run_log_text "$1" | awk '/^Suppressions used:/ {on = 1; getline; next} on && /^-+$/ {on = 0} on && NF == 3 {print $1, $2 " bytes", $3}'
  else
    run_log_text "$1" | sed -n 's/^--[0-9]*-- used_suppression: *\([0-9]*\) \([^ ]*\) .*/\1 \2/p' |
      awk '{n[$2] += $1} END {for (k in n) print n[k], "times", k}'
  fi
}

# The checker's closing words, printed only when the check at exit ran.
checked_at_exit() {
  if [ "$TOOL" = lsan ]; then
    # ASan's statistics come after the leak check, which ends the process when it finds a leak.
    run_log_text "$1" | grep -q 'AddressSanitizer exit stats'
  else
    run_log_text "$1" | grep -q 'ERROR SUMMARY: 0 errors'
  fi
}

# check_run RUN: the checker ran at exit and its log holds no report.
check_run() {
  local run=$1 found line
  found=$(reports "$run")
  if [ -n "$found" ]; then
    e2e_fail "$run run: report(s) of the checker: leaked (bytes blocks) $(leak_summary "$run")"
    run_logs "$run" | while read -r line; do sed 's/^/    /' "$line" >&2; done
  else
    e2e_log "ok: $run run: no report of the checker"
  fi
  e2e_check "$run run: the check at exit ran and passed" checked_at_exit "$run"
  while read -r line; do
    [ -n "$line" ] && e2e_log "$run run: suppressed: $line"
  done <<<"$(suppressed "$run")"
}

# ---- steps with room for a slow program

# leak_menu KEY...: the tray menu by a right click, then the keys.
leak_menu() {
  e2e_wait_menus 0 "$WAIT" || e2e_fail "a menu stayed open"
  E2E_MENU_WAIT=$WAIT e2e_menu "$@"
}

# new_note TEXT: a left click on the icon, then TEXT typed into the new note; sets NOTE.
new_note() {
  local before count
  before=$(e2e_windows Pinlet)
  count=$(( $(echo "$before" | grep -c .) + 1 ))
  e2e_click_icon 1
  e2e_wait_windows Pinlet "$count" "$WAIT" || e2e_abort "a left click on the icon made no note $count"
  NOTE=$(e2e_new_ids "$before" "$(e2e_windows Pinlet)")
  desktop_wait_for "$WAIT" e2e_focus_is "$NOTE" || e2e_fail "note $count has no keyboard focus"
  xdotool type --delay 30 "$1"
}

# ---- the canary: a leak of ours through the toolkit's loop is reported
QT_QPA_PLATFORM=offscreen "$(checked canary "$VIMO_LEAK_CANARY")" >>"$E2E_ART/canary.log" 2>&1
e2e_equal "canary: a leak ends the process with the leak status" "$LEAK_EXIT" "$?"
e2e_check "canary: the report names the leaking function" \
  bash -c "grep -q LeakFromTimerEvent $E2E_ART/canary-*.[0-9]*"
e2e_equal "canary: no suppression hides it (bytes blocks)" "2048 8" "$(leak_summary canary)"

# ---- the first run: notes, a deleted note, the options, About, Exit
e2e_start_program "$(checked first "$VIMO_PINLET")"
e2e_wait_icon $((WAIT * 2)) || e2e_abort "the icon did not appear in the tray"
e2e_wait_splash_gone "$WAIT" || e2e_abort "the splash window did not go away"

new_note "first note"
new_note "second note"
new_note "gone"
# The third note's own "Exit", the only item of its editor's menu.
read -r x y w h <<<"$(e2e_geometry "$NOTE")"
xdotool mousemove --sync $((x + w / 2)) $((y + h / 2)) click 3
if e2e_wait_menus 1 "$WAIT"; then
  xdotool key Down Return
  e2e_check "the note's \"Exit\" takes it off the screen" e2e_wait_windows Pinlet 2 "$WAIT"
else
  e2e_fail "a right click in the note opened no menu"
fi

leak_menu Down Down Down Down Down Right Return  # Options > Always on top: off
leak_menu Down Down Down Down Down Right Return  # and on again
e2e_wait_menus 0 "$WAIT"
e2e_check "two notes after the switches" e2e_wait_windows Pinlet 2 "$WAIT"

leak_menu Down Down Down Down Return  # About
if e2e_wait_windows About 1 "$WAIT"; then
  about=$(e2e_windows About)
  E2E_FOCUS_WAIT=$WAIT e2e_press_in "$about" Return
  e2e_check "Enter closes About" e2e_wait_windows About 0 "$WAIT"
else
  e2e_fail "\"About\" opened no dialog"
fi

leak_menu Up Return  # Exit
e2e_wait_exit $((WAIT * 6)) || e2e_abort "the first run did not end after \"Exit\""
e2e_equal "first run: exit status (a leak makes it $LEAK_EXIT)" 0 "$PROGRAM_STATUS"
cp "$STORE" "$E2E_ART/vimo-first.ini" 2>/dev/null
e2e_equal "first run: stored notes" 2 "$(ini_get "$STORE" boot file)"
e2e_equal "first run: oldest note" "31 31 122 92|first note" "$(ini_note "$STORE" 1)"
e2e_equal "first run: newest live note" "41 41 122 92|second note" "$(ini_note "$STORE" 2)"
e2e_equal "first run: options" "Visible=1 OnStart=1 OnTop=1 ShowAllWhenAdd=1" "$(ini_options "$STORE")"
check_run first

# ---- the second run: the stored notes are loaded, shown and stored again
e2e_start_program "$(checked second "$VIMO_PINLET")"
e2e_wait_icon $((WAIT * 2)) || e2e_abort "the icon did not appear on the second run"
e2e_check "second run: the stored notes appear" e2e_wait_windows Pinlet 2 "$WAIT"
leak_menu Up Return
e2e_wait_exit $((WAIT * 6)) || e2e_abort "the second run did not end after \"Exit\""
e2e_equal "second run: exit status (a leak makes it $LEAK_EXIT)" 0 "$PROGRAM_STATUS"
e2e_check "second run: the same store again" cmp "$E2E_ART/vimo-first.ini" "$STORE"
check_run second

e2e_finish
