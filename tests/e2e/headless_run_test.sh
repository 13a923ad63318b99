#!/usr/bin/env bash
# The headless run (scripts/run.sh without a display): the program shows on a
# private virtual desktop that opens no network port; a screenshot comes on
# SIGUSR1 and Ctrl+C ends the program with its save. With --vnc the live view
# listens on localhost only and asks for a password (VNC authentication, never
# "None"), kept in a file of this user's alone and removed at the end.
. "$(dirname "$0")/e2e-lib.sh"
[ -x "${VIMO_PINLET:-}" ] || { echo "headless_run: VIMO_PINLET does not name the built program" >&2; exit 1; }
for tool in Xvfb openbox trayer x11vnc import ps; do
  command -v "$tool" >/dev/null || { echo "headless_run: $tool is missing (scripts/install-deps.sh run)" >&2; exit 77; }
done
E2E_ART=$VIMO_E2E_ARTIFACTS/$E2E_NAME
rm -rf "$E2E_ART"
mkdir -p "$E2E_ART"
e2e_sanitizer_options
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/vimo-e2e.XXXXXX")
export HOME=$E2E_TMP/home XDG_CONFIG_HOME=$E2E_TMP/config TMPDIR=$E2E_TMP
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
STORE=$XDG_CONFIG_HOME/vimo-pinlet/vimo.ini
run_pid=
trap '[ -n "$run_pid" ] && kill -TERM "$run_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$E2E_TMP"' EXIT

# The process and all its descendants.
tree() {
  local pids=("$1") i=0 child
  while [ $i -lt ${#pids[@]} ]; do
    for child in $(ps -o pid= --ppid "${pids[i]}" 2>/dev/null); do pids+=("$child"); done
    i=$((i + 1))
  done
  echo "${pids[@]}"
}
# "address:port" (hex, as the kernel writes it) of every TCP socket that a
# process of the tree listens on.
listening() {
  local pid inodes=()
  for pid in $(tree "$1"); do
    inodes+=($(ls -l /proc/"$pid"/fd 2>/dev/null | sed -n 's/.*socket:\[\([0-9]*\)\]$/\1/p'))
  done
  [ ${#inodes[@]} -gt 0 ] || return 0
  cat /proc/net/tcp /proc/net/tcp6 2>/dev/null |
    awk -v list=" ${inodes[*]} " '$4 == "0A" && index(list, " " $10 " ") {print $2}' | sort -u
}
names() { local pid; for pid in $(tree "$1"); do ps -o comm= -p "$pid" 2>/dev/null; done | sort -u; }

start_run() {  # start_run LOG [--vnc]
  local log=$1
  shift
  # As a job of its own: a plain background job would ignore SIGINT, the Ctrl+C sent below.
  set -m
  env -u DISPLAY -u WAYLAND_DISPLAY bash "$VIMO_SOURCE_DIR/scripts/run.sh" "$@" "$VIMO_PINLET" >"$log" 2>&1 &
  run_pid=$!
  set +m
  desktop_wait_for 30 grep -q 'runs on the virtual desktop' "$log" || e2e_abort "the program was not shown (see $log)"
  # The script's message comes as the program starts; give it time to dock.
  sleep 2
}
# Ctrl+C is SIGINT; where this test was started with SIGINT ignored (a
# background job, nohup), its children cannot trap it, so SIGTERM stands in.
stop_signal=INT
(( 0x$(awk '/^SigIgn:/ {print $2}' /proc/$$/status) & 2 )) && stop_signal=TERM
end_run() {  # end_run WHAT: Ctrl+C, then the script's status
  kill -"$stop_signal" "$run_pid"
  local status=0
  wait "$run_pid" || status=$?
  run_pid=
  e2e_equal "$1: Ctrl+C ends the run with status 0" 0 "$status"
}

# ---- the default run
log=$E2E_ART/default.log
start_run "$log"
e2e_equal "default: no TCP port is listened on" "" "$(listening "$run_pid" | tr '\n' ' ')"
e2e_check "default: no VNC server runs" bash -c "! grep -qx x11vnc <<<'$(names "$run_pid")'"
e2e_check "default: it says how to ask for a live view" grep -q -- '--vnc' "$log"
kill -USR1 "$run_pid"
desktop_wait_for 10 grep -q 'screenshot: /' "$log"
shot=$(sed -n 's/.*screenshot: \(\/.*png\)$/\1/p' "$log" | head -n 1)
e2e_check "default: SIGUSR1 takes a screenshot" test -s "$shot"
[ -s "$shot" ] && cp "$shot" "$E2E_ART/screen.png"
end_run default
e2e_check "default: the program saved its store on Ctrl+C" test -s "$STORE"

# ---- with a live view
log=$E2E_ART/vnc.log
start_run "$log" --vnc
ports=$(listening "$run_pid")
e2e_log "listening with --vnc: $ports"
port=$(sed -n 's/.*VNC viewer on localhost:\([0-9]*\).*/\1/p' "$log" | head -n 1)
password=$(sed -n 's/.*password \([0-9a-f]*\)$/\1/p' "$log" | head -n 1)
e2e_check "--vnc: a port is given" test -n "$port"
hexport=$(printf '%04X' "${port:-0}")
e2e_check "--vnc: it listens on the port given" grep -q ":$hexport$" <<<"$ports"
# 127.0.0.1 and ::1, as the kernel writes them; nothing else.
e2e_equal "--vnc: only on the loopback addresses" "" \
  "$(grep -v -x -E "(0100007F|00000000000000000000000001000000):$hexport" <<<"$ports")"
e2e_equal "--vnc: a password of 8 characters is given" 8 "${#password}"
secret=$(ls -d "$TMPDIR"/vimo-pinlet-vnc.* 2>/dev/null | head -n 1)
e2e_equal "--vnc: the password file is this user's alone" "700 600" \
  "$(stat -c %a "$secret" 2>/dev/null) $(stat -c %a "$secret/passwd" 2>/dev/null)"
# The RFB handshake: the server's version, ours, then the security types it offers.
security=$(
  exec 3<>"/dev/tcp/127.0.0.1/$port" || exit 1
  head -c 12 <&3 >/dev/null
  printf 'RFB 003.008\n' >&3
  head -c 2 <&3 | od -An -tu1 | tr -s ' ' | sed 's/^ //; s/ $//'
)
e2e_equal "--vnc: the server offers VNC authentication only (1 type: 2)" "1 2" "$security"
end_run vnc
e2e_check "--vnc: the password file is gone after the run" test ! -e "$secret"
e2e_finish
