#!/usr/bin/env bash
# In the sanitizer build a fault of any program an end-to-end test starts fails
# that test, whether or not the test looks at the program's status. Under the
# options and suppressions e2e-lib.sh gives every program: a clean run of the
# program leaves no report and the check passes; the leak canary (a leak of
# ours made in a timer event of the toolkit's loop) ends with the leak status,
# its report names the leaking function, and the check fails on it once.
# Skipped (77) in the other builds, where no sanitizer runs.
. "$(dirname "$0")/e2e-lib.sh"
[ -n "${VIMO_LSAN_SUPPRESSIONS:-}" ] || { echo "$E2E_NAME: not the sanitizer build" >&2; exit 77; }
for program in "${VIMO_PINLET:-}" "${VIMO_LEAK_CANARY:-}"; do
  [ -x "$program" ] || { echo "$E2E_NAME: VIMO_PINLET or VIMO_LEAK_CANARY names no program" >&2; exit 1; }
done
unset DISPLAY
E2E_ART=$VIMO_E2E_ARTIFACTS/$E2E_NAME
rm -rf "$E2E_ART"
mkdir -p "$E2E_ART"
e2e_sanitizer_options

# "failures|output" of the check, run apart from this test's own count.
check_result() {
  local out
  out=$( (E2E_FAILURES=0; e2e_sanitizer_check; echo "failures=$E2E_FAILURES") 2>&1)
  echo "$(sed -n 's/^failures=//p' <<<"$out")|$(grep -c 'LeakFromTimerEvent' <<<"$out")"
}

"$VIMO_PINLET" --version >"$E2E_ART/version.log" 2>&1
e2e_equal "a clean run: exit status" 0 "$?"
e2e_equal "a clean run: no failure recorded, no canary in the reports" "0|0" "$(check_result)"

QT_QPA_PLATFORM=offscreen "$VIMO_LEAK_CANARY" >"$E2E_ART/canary.log" 2>&1
e2e_equal "the canary: the leak status" "$E2E_SANITIZER_EXIT" "$?"
result=$(check_result)
e2e_equal "the canary: one failure recorded" 1 "${result%%|*}"
e2e_check "the canary: the report shown names the leaking function" test "${result#*|}" -gt 0

# The canary's leak is this test's purpose: its log goes before the test's own check.
rm -f "$E2E_ART"/sanitizer.*
e2e_finish
