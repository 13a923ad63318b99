#!/usr/bin/env bash
# What the program costs over a session, on a fresh desktop each (Xvfb,
# trayer; no window manager unless BENCH_WM=openbox):
#   - memory given back by deleted notes: resident memory at the start, after
#     BENCH_CHURN notes (default 1000) are made (vimo-pinlet --new) and after the tray
#     menu's Delete All Pinlet, with its parts (from /proc/PID/smaps); then the
#     same in BENCH_CYCLES cycles (default 5) of 100 notes made and deleted
#   - a quiet idle: with BENCH_IDLE_NOTES stored notes (default 100) shown and
#     nobody typing, over BENCH_IDLE_SECONDS (default 60) once BENCH_IDLE_WAIT
#     seconds (default 15) have passed after the last input: the program's
#     context switches (voluntary and not, from /proc), its system calls that
#     wait (poll and the like, from strace when it is there) and its X
#     requests (through xtrace when it is there)
# Needs libxcb1-dev (scripts/install-deps.sh e2e); xtrace and strace are used
# when installed. Builds its window counter (bench/x11_windows.cpp) into a
# temporary folder.
# Usage: bench/note_life_bench.sh [build folder]   (default: build/release)
# Environment: BENCH_PARTS (default "churn idle"), BENCH_KEEP.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/.." && pwd)
build=${1:-$source_dir/build/release}
pinlet=$build/src/app/vimo-pinlet
parts=${BENCH_PARTS:-churn idle}
churn=${BENCH_CHURN:-1000}
cycles=${BENCH_CYCLES:-5}
idle_notes=${BENCH_IDLE_NOTES:-100}
idle_seconds=${BENCH_IDLE_SECONDS:-60}
idle_wait=${BENCH_IDLE_WAIT:-15}
wm=${BENCH_WM:-none}

[ -x "$pinlet" ] || { echo "note_life_bench: no program at $pinlet (build it first)" >&2; exit 2; }
# shellcheck source=../tests/support/desktop-session.sh
. "$source_dir/tests/support/desktop-session.sh"
# shellcheck source=pinlet-store.sh
. "$here/pinlet-store.sh"
desktop_have_tools || exit 77

work=$(mktemp -d "${TMPDIR:-/tmp}/note-life-bench.XXXXXX")
log() { echo "note_life_bench: $*" >&2; }
# BENCH_KEEP=1 keeps the logs (xtrace's, strace's) for a look.
if [ -n "${BENCH_KEEP:-}" ]; then log "logs kept in $work"; else trap 'rm -rf "$work"' EXIT; fi
unset WAYLAND_DISPLAY QT_QPA_PLATFORM SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS

xw=$work/x11_windows
c++ -O2 -std=c++20 "$here/x11_windows.cpp" -lxcb -o "$xw" ||
  { echo "note_life_bench: cannot build x11_windows (libxcb1-dev: scripts/install-deps.sh e2e)" >&2; exit 77; }

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null; }
# The resident memory by kind, in kB, "heap,anonymous,libraries,other files":
# the main heap, other anonymous memory (the threads' heaps, large blocks),
# the shared libraries' pages and other mapped files (the program, fonts, locale).
rss_parts() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / {name = $6; next}
       /^Rss:/ {if (name == "[heap]") h += $2; else if (name == "") a += $2;
                else if (name ~ /\.so/) l += $2; else if (name !~ /^\[/) f += $2}
       END {printf "%d,%d,%d,%d", h, a, l, f}' "/proc/$1/smaps" 2>/dev/null
}
# Every thread's, voluntary and not.
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^(voluntary|nonvoluntary)_ctxt_switches:/ {n += $2} END {print n}'; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }
# Until the process has used no CPU for half a second (at most 60 s).
settle() {
  local last now quiet=0
  last=$(cpu_ticks "$1")
  for ((i = 0; i < 600 && quiet < 5; i++)); do
    sleep 0.1
    now=$(cpu_ticks "$1") || return
    if [ "$now" = "$last" ]; then quiet=$((quiet + 1)); else quiet=0 last=$now; fi
  done
}
# The docked icon's centre, "x y".
icon_xy() { desktop_tray_icons | awk 'NR == 1 {print $4 + int($2 / 2), $5 + int($3 / 2); found = 1} END {exit !found}'; }
wait_icon() {
  for ((i = 0; i < 600; i++)); do icon_xy >/dev/null 2>&1 && return 0; sleep 0.05; done
  return 1
}
mapped() { "$xw" count vimo-pinlet Pinlet; }


# A fresh config folder and desktop; the program started (through xtrace when
# asked) with N stored notes, its splash gone. Sets PID.
start_program() {  # N [xtrace-output]
  local n=$1 trace=${2:-}
  cfg=$work/run-$RANDOM
  mkdir -p "$cfg/config" "$cfg/home" "$cfg/runtime"
  chmod 700 "$cfg/runtime"
  seed_pinlet "$cfg/config" "$n"
  export HOME=$cfg/home XDG_CONFIG_HOME=$cfg/config XDG_RUNTIME_DIR=$cfg/runtime
  local opts=()
  [ "$wm" = none ] && opts+=(--no-wm)
  desktop_start "${opts[@]}" >/dev/null 2>&1 || { log "the desktop did not come up"; return 1; }
  if [ -n "$trace" ]; then
    # The program talks to a display of xtrace's, which passes everything on.
    local fake=$((${DISPLAY#:} + 1))
    while [ -e "/tmp/.X11-unix/X$fake" ] || [ -e "/tmp/.X$fake-lock" ]; do fake=$((fake + 1)); done
    xtrace -n -k -d "$DISPLAY" -D ":$fake" -o "$trace" >/dev/null 2>&1 &
    TRACE_PID=$!
    for ((i = 0; i < 100; i++)); do [ -e "/tmp/.X11-unix/X$fake" ] && break; sleep 0.05; done
    DISPLAY=:$fake "$pinlet" >>"$cfg/program.log" 2>&1 &
  else
    "$pinlet" >>"$cfg/program.log" 2>&1 &
  fi
  PID=$!
  wait_icon || { log "the icon did not dock"; return 1; }
  "$xw" gone vimo-pinlet 30 "Vimo Pinlet" >/dev/null
  [ "$n" -gt 0 ] && "$xw" wait vimo-pinlet "$n" 300 Pinlet >/dev/null
  settle "$PID"
}

stop_program() {
  kill -TERM "$PID" 2>/dev/null
  wait "$PID" 2>/dev/null
  if [ -n "${TRACE_PID:-}" ]; then kill "$TRACE_PID" 2>/dev/null; wait "$TRACE_PID" 2>/dev/null; TRACE_PID=; fi
  desktop_stop
  rm -rf "$cfg"
}

# N starts with --new, each handing a new note to the running program (clicks
# on the icon as fast would read as double clicks); waits until all are mapped.
make_notes() {  # N
  local n=$1 have i
  have=$(mapped)
  for ((i = 0; i < n; i++)); do "$pinlet" --new >>"$cfg/program.log" 2>&1; done
  "$xw" wait vimo-pinlet $((have + n)) 300 Pinlet >/dev/null || log "not every note was mapped"
  settle "$PID"
}

# The tray menu: Options, then its last item, Delete All Pinlet.
delete_all() {
  local x y
  read -r x y <<<"$(icon_xy)"
  xdotool mousemove --sync "$x" "$y" click 3
  sleep 0.8
  xdotool key Up Up   # Exit, then Options (the separator is passed over)
  sleep 0.2
  xdotool key Right
  sleep 0.3
  xdotool key Up      # from the first item round to the last
  sleep 0.2
  xdotool key Return
  "$xw" gone vimo-pinlet 120 Pinlet >/dev/null || log "notes still mapped after Delete All"
  sleep 1
  settle "$PID"
}

declare -A R
if [[ " $parts " == *" churn "* ]]; then
  log "memory: $churn notes made and deleted, then $cycles cycles of 100"
  (
    start_program 0 || exit 1
    echo "start=$(rss_kb "$PID") start_parts=$(rss_parts "$PID")"
    make_notes 1
    delete_all
    echo "warm=$(rss_kb "$PID") warm_parts=$(rss_parts "$PID")"
    make_notes "$churn"
    echo "made=$(rss_kb "$PID") made_mapped=$(mapped)"
    delete_all
    echo "deleted=$(rss_kb "$PID") deleted_mapped=$(mapped) deleted_parts=$(rss_parts "$PID")"
    stop_program
    start_program 0 || exit 1
    line="cycles=$(rss_kb "$PID")"
    for ((c = 0; c < cycles; c++)); do
      make_notes 100
      delete_all
      line="$line,$(rss_kb "$PID")"
    done
    echo "$line"
    stop_program
  ) >"$work/churn.out"
  while IFS='=' read -r k v; do R[$k]=$v; done < <(tr ' ' '\n' <"$work/churn.out")
fi

if [[ " $parts " == *" idle "* ]]; then
  log "idle: $idle_notes notes shown, ${idle_wait} s after the last input, then ${idle_seconds} s"
  (
    trace=
    command -v xtrace >/dev/null && trace=$work/xtrace.log
    start_program "$idle_notes" "$trace" || exit 1
    # The last input: a click into the newest note's text, which takes the keyboard.
    read -r wid < <(xdotool search --classname vimo-pinlet 2>/dev/null | tail -n 1)
    xdotool mousemove --window "$wid" 40 40 click 1 2>/dev/null
    sleep "$idle_wait"
    requests() { if [ -n "$trace" ]; then grep -c "^[0-9]*:<:" "$trace" || true; else echo -; fi; }
    s0=$(switches "$PID") r0=$(requests) t0=$(cpu_ticks "$PID") l0=$(wc -l <"${trace:-/dev/null}")
    sleep "$idle_seconds"
    s1=$(switches "$PID") r1=$(requests) t1=$(cpu_ticks "$PID")
    echo "idle_switches=$((s1 - s0))"
    echo "idle_cpu_ticks=$((t1 - t0))"
    if [ "$r0" != - ]; then echo "idle_requests=$((r1 - r0))"; else echo "idle_requests=-"; fi
    [ -n "$trace" ] && sed -n "$((l0 + 1)),\$p" "$trace" | grep "^[0-9]*:<:" | sed -E 's/^[0-9]+:<:[0-9a-f]+: *[0-9]+: [A-Za-z-]*Request\([0-9,]+\): ([A-Za-z]+).*/\1/' | sort | uniq -c | sort -rn | head -n 5 >"$work/requests.top"
    # What wakes it: strace over the same length afterwards (its own stops
    # would count as switches above), every thread's waits and those ended
    # by their timeout.
    if command -v strace >/dev/null; then
      timeout "$idle_seconds" strace -f -qq -e trace=poll,ppoll,select,pselect6,epoll_wait,epoll_pwait,futex,nanosleep,clock_nanosleep \
        -o "$work/strace.log" -p "$PID" 2>/dev/null
      echo "idle_waits=$(grep -cvE 'resumed>|unfinished' "$work/strace.log")"
      echo "idle_timeouts=$(grep -cE '= 0 \(Timeout\)' "$work/strace.log")"
    fi
    stop_program
  ) >"$work/idle.out"
  while IFS='=' read -r k v; do R[$k]=$v; done <"$work/idle.out"
fi

v() { local x=${R[$1]:-}; echo "${x:--}"; }
pct() {  # a b: b against a, in per cent
  if [ -n "${R[$1]:-}" ] && [ -n "${R[$2]:-}" ]; then
    awk -v a="${R[$1]}" -v b="${R[$2]}" 'BEGIN {printf "%+.1f %%", (b - a) * 100 / a}'
  else echo -; fi
}
row() { printf '%-64s %s\n' "$1" "$2"; }
printf '\nNote life bench, %s: Xvfb 1024x768, trayer, window manager: %s; %s cores\n' "$(date -I)" "$wm" "$(nproc)"
if [[ " $parts " == *" churn "* ]]; then
  row "resident memory at the start, no note, kB" "$(v start)"
  row "  after one note made and deleted, kB" "$(v warm)"
  row "  with $churn notes made (--new), kB (mapped)" "$(v made) ($(v made_mapped))"
  row "  after Delete All Pinlet, kB (mapped)" "$(v deleted) ($(v deleted_mapped))"
  row "  after against the start; against one note made and deleted" "$(pct start deleted); $(pct warm deleted)"
  row "  heap, other anonymous, libraries, other files: at the start, kB" "$(v start_parts)"
  row "    after one note made and deleted" "$(v warm_parts)"
  row "    after Delete All Pinlet" "$(v deleted_parts)"
  row "start, then after each of $cycles cycles of 100 made and deleted, kB" "$(v cycles)"
fi
if [[ " $parts " == *" idle "* ]]; then
  row "idle with $idle_notes notes, ${idle_seconds} s: context switches" "$(v idle_switches)"
  row "  CPU time, clock ticks" "$(v idle_cpu_ticks)"
  row "  waiting system calls (strace), of which ended by a timeout" "$(v idle_waits), $(v idle_timeouts)"
  row "  X requests (xtrace)" "$(v idle_requests)"
  [ -s "$work/requests.top" ] && sed 's/^/      /' "$work/requests.top"
fi
