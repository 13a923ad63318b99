#!/usr/bin/env bash
# Starts the program: `scripts/run.sh [--vnc] <program>` (what `make run` does).
#
# On a desktop (DISPLAY or WAYLAND_DISPLAY set) the program simply runs there.
# Without one, a private virtual desktop is brought up for it (Xvfb on a free
# display number, openbox, trayer), and the script says how to look at it:
#   - a screenshot on request: `kill -USR1 <pid of this script>`, or
#     `DISPLAY=:N import -window root shot.png` from any shell;
#   - with --vnc, a live view through VNC (x11vnc) on a localhost port with a
#     password made for this run, kept in a file only this user can read.
#     Without --vnc no port is opened: anyone on the machine could otherwise
#     watch the notes and type into them.
# Ctrl+C (or SIGTERM) ends the program the way a session's end does, so it
# saves its notes, and then the desktop goes.
set -uo pipefail

vnc=0
while [ $# -gt 0 ]; do
  case "$1" in
    --vnc) vnc=1; shift ;;
    --) shift; break ;;
    -*) echo "usage: $0 [--vnc] <program>" >&2; exit 2 ;;
    *) break ;;
  esac
done
program=${1:-}
if [ -z "$program" ] || [ ! -x "$program" ]; then
  echo "usage: $0 [--vnc] <program>  (build it first: make build)" >&2
  exit 2
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$program"
fi

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tests/support/desktop-session.sh
. "$here/../tests/support/desktop-session.sh"
say() { echo "run.sh: $*" >&2; }

say "no display here (DISPLAY and WAYLAND_DISPLAY are unset): starting a private virtual desktop"
desktop_start --size "${VIMO_RUN_SIZE:-1280x800}" || {
  status=$?
  [ $status = 77 ] && say "install the desktop's programs with: scripts/install-deps.sh run"
  exit $status
}

shots=$(mktemp -d "${TMPDIR:-/tmp}/vimo-pinlet-screens.XXXXXX")
shot_count=0
program_pid=
vnc_pid=
vnc_secret=
stopping=0

take_shot() {
  shot_count=$((shot_count + 1))
  local file=$shots/screen-$shot_count.png
  if import -window root "$file" 2>/dev/null; then
    say "screenshot: $file"
  else
    say "screenshot failed (is imagemagick installed?)"
  fi
}

end_program() {
  stopping=1
  [ -n "$program_pid" ] && kill -TERM "$program_pid" 2>/dev/null
}

finish() {
  if [ -n "$vnc_pid" ]; then
    kill -TERM "$vnc_pid" 2>/dev/null
    wait "$vnc_pid" 2>/dev/null
  fi
  [ -n "$vnc_secret" ] && rm -rf "$vnc_secret"
  desktop_stop
}

# The program must end (and save) before the desktop goes away under it.
trap finish EXIT
trap end_program INT TERM HUP
trap take_shot USR1

"$program" &
program_pid=$!

if [ $vnc = 1 ] && ! command -v x11vnc >/dev/null 2>&1; then
  say "--vnc: x11vnc is not installed (scripts/install-deps.sh run); going on without a live view"
  vnc=0
fi
if [ $vnc = 1 ]; then
  vnc_log=$DESKTOP_LOG_DIR/x11vnc.log
  # The password (VNC reads 8 characters) is new for each run; its file is
  # readable by this user only.
  vnc_secret=$(umask 077 && mktemp -d "${TMPDIR:-/tmp}/vimo-pinlet-vnc.XXXXXX")
  vnc_password=$(od -An -N4 -tx1 /dev/urandom | tr -d ' \n')
  x11vnc -storepasswd "$vnc_password" "$vnc_secret/passwd" >/dev/null 2>&1
  x11vnc -display "$DISPLAY" -localhost -rfbauth "$vnc_secret/passwd" -forever -shared -quiet \
    -autoport 5900 >"$vnc_log" 2>&1 </dev/null &
  vnc_pid=$!
  if desktop_wait_for 10 grep -q '^PORT=' "$vnc_log"; then
    vnc_port=$(sed -n 's/^PORT=//p' "$vnc_log" | head -n 1)
  else
    say "x11vnc did not start (see $vnc_log)"
    kill -TERM "$vnc_pid" 2>/dev/null
    wait "$vnc_pid" 2>/dev/null
    vnc_pid=
  fi
fi

say "Vimo Pinlet runs on the virtual desktop DISPLAY=$DISPLAY (program pid $program_pid)"
say "  screenshot:  kill -USR1 $$   (files in $shots)"
say "           or  DISPLAY=$DISPLAY import -window root shot.png"
if [ -n "$vnc_pid" ]; then
  say "  live view:   a VNC viewer on localhost:$vnc_port, password $vnc_password"
  say "               (from another machine: ssh -L $vnc_port:localhost:$vnc_port $(hostname),"
  say "               then localhost:$vnc_port)"
else
  say "  live view:   run with --vnc (bash scripts/run --vnc) for a VNC view with a password"
fi
say "  Ctrl+C ends the program (it saves its notes) and the desktop"

# `wait` returns early whenever a trapped signal arrives; wait again until the
# program has really ended.
status=0
while :; do
  wait "$program_pid"
  status=$?
  if ! kill -0 "$program_pid" 2>/dev/null; then break; fi
done
[ $stopping = 1 ] && say "the program ended (status $status); closing the virtual desktop"
exit $status
