#!/usr/bin/env bash
# Stores that other editors and the other build write, through the built
# program: each one loads, and an Exit without touching a note writes it back
# byte for byte. Code page 1252 text, UTF-8 and UTF-16 behind a byte order
# mark, and a line of 1023 characters whose last one would be split by a cut
# at 1023 bytes (in a note wide enough to show it on one line).
. "$(dirname "$0")/e2e-lib.sh"
e2e_begin --size 12000x700

FILES=$VIMO_SOURCE_DIR/tests/store/files
CUT=$E2E_TMP/utf8-cut.ini
{
  printf '[boot]\r\nfile=1\r\n[1]\r\nline=1\r\n0='
  printf 'a%.0s' $(seq 1022)
  printf '\xc3\xa9\r\nheight=92\r\nwidth=11000\r\ntop=31\r\nleft=31\r\n'
  printf '[Screen]\r\nVisible=1\r\nOnStart=1\r\nOnTop=1\r\nShowAllWhenAdd=1\r\n'
} >"$CUT"

for kind in cp1252 utf8-marked utf16le-marked utf16be-marked "$CUT"; do
  case $kind in
  /*) source=$kind name=utf8-cut ;;
  *) source=$FILES/$kind/store.ini name=$kind ;;
  esac
  mkdir -p "$STORE_DIR"
  cp "$source" "$STORE"
  e2e_start_program
  e2e_wait_started
  e2e_wait_windows Pinlet 1 5 || e2e_fail "$name: the stored note is not shown"
  sleep 0.3
  e2e_shot "$name"
  e2e_exit_by_menu "$name"
  if cmp -s "$source" "$STORE"; then
    e2e_log "ok: $name comes back byte for byte"
  else
    cp "$STORE" "$E2E_ART/$name-saved.ini"
    e2e_fail "$name: the store changed at an Exit without changes (saved as $name-saved.ini)"
  fi
done
e2e_finish
