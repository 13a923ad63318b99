#!/usr/bin/env bash
# The project builds without a warning in its own code, and -Werror comes only
# with VIMO_WERROR=ON.
#   build_matrix_test.sh WORKDIR [compiler:buildtype ...]
# compiler is gcc or clang, buildtype one of None Debug Release RelWithDebInfo
# MinSizeRel (default: gcc:Release clang:Release). Each entry is a fresh
# configure and a full build with VIMO_WERROR=ON, so any warning fails it; a
# canary file with a warning shows that it fails only with the option on.
# Environment: VIMO_SOURCE_DIR (the source tree), VIMO_MATRIX_JOBS (default 2).
set -uo pipefail
: "${VIMO_SOURCE_DIR:?VIMO_SOURCE_DIR names the source tree}"
work=${1:?usage: build_matrix_test.sh WORKDIR [compiler:buildtype ...]}
shift
entries=("$@")
[ ${#entries[@]} -gt 0 ] || entries=(gcc:Release clang:Release)
jobs=${VIMO_MATRIX_JOBS:-2}
failures=0 passes=0
mkdir -p "$work"

say() { echo "build_matrix: $*"; }
fail() { say "FAIL: $*"; failures=$((failures + 1)); }
pass() { say "ok: $*"; passes=$((passes + 1)); }

compilers() {  # compilers gcc|clang -> the C++ compiler's name
  case "$1" in
    gcc) echo g++ ;;
    clang) echo clang++ ;;
    *) return 1 ;;
  esac
}

# ---- the option itself, on a file with a warning
canary=$VIMO_SOURCE_DIR/tests/build/werror_canary
for compiler in $(printf '%s\n' "${entries[@]%%:*}" | sort -u); do
  cxx=$(compilers "$compiler") || { fail "unknown compiler '$compiler'"; continue; }
  for werror in OFF ON; do
    dir=$work/canary-$compiler-$werror
    rm -rf "$dir"
    if ! cmake -S "$canary" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
        -DVIMO_SOURCE_DIR="$VIMO_SOURCE_DIR" -DVIMO_WERROR=$werror >"$dir.log" 2>&1; then
      fail "canary with $compiler: configure failed (see $dir.log)"
      continue
    fi
    cmake --build "$dir" >>"$dir.log" 2>&1
    status=$?
    if [ $werror = OFF ]; then
      if [ $status = 0 ] && grep -q 'Wunused-variable' "$dir.log"; then
        pass "$compiler, VIMO_WERROR=OFF: the canary's warning is shown and it builds"
      else
        fail "$compiler, VIMO_WERROR=OFF: expected a warning and a build (status $status, see $dir.log)"
      fi
    else
      if [ $status != 0 ] && grep -q 'Werror=unused-variable\|error: unused variable' "$dir.log"; then
        pass "$compiler, VIMO_WERROR=ON: the canary's warning stops the build"
      else
        fail "$compiler, VIMO_WERROR=ON: expected the warning to stop the build (status $status, see $dir.log)"
      fi
    fi
  done
  # A configure without the option adds no -Werror to the project's own code.
  dir=$work/default-$compiler
  rm -rf "$dir"
  if cmake -S "$VIMO_SOURCE_DIR" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_BUILD_TYPE=Release >"$dir.log" 2>&1; then
    werrors=$(grep -o -- '-Werror[^ "]*' "$dir/compile_commands.json" | grep -c -x -- '-Werror')
    if [ "$werrors" = 0 ] && grep -q -- '-Wextra' "$dir/compile_commands.json"; then
      pass "$compiler: a default configure warns (-Wall -Wextra) without -Werror"
    else
      fail "$compiler: a default configure has -Werror in $werrors commands (or no -Wextra)"
    fi
  else
    fail "$compiler: default configure failed (see $dir.log)"
  fi
done

# ---- the project, each entry a full build with warnings as errors
for entry in "${entries[@]}"; do
  compiler=${entry%%:*} type=${entry#*:}
  cxx=$(compilers "$compiler") || continue
  [ "$type" = None ] && type_arg="" || type_arg=$type
  dir=$work/$compiler-$type
  rm -rf "$dir"
  start=$SECONDS
  # The end-to-end tests stay registered: their helper programs (the tray
  # probe, the leak canary) are test code too and must build in every type.
  if ! cmake -S "$VIMO_SOURCE_DIR" -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
      -DCMAKE_BUILD_TYPE="$type_arg" -DVIMO_WERROR=ON >"$dir.log" 2>&1; then
    fail "$compiler $type: configure failed (see $dir.log)"
    continue
  fi
  if ! grep -q -- '-Werror' "$dir/compile_commands.json"; then
    fail "$compiler $type: VIMO_WERROR=ON gave no -Werror"
  fi
  cmake --build "$dir" -j "$jobs" >>"$dir.log" 2>&1
  status=$?
  warnings=$(grep -c 'warning:' "$dir.log")
  if [ $status = 0 ] && [ "$warnings" = 0 ]; then
    pass "$compiler $type: built without a warning in $((SECONDS - start)) s"
  else
    grep -m 20 -E 'warning:|error:' "$dir.log"
    fail "$compiler $type: status $status, $warnings warnings (see $dir.log)"
  fi
done

echo "$passes passed, $failures failed"
[ $failures = 0 ]
