#!/usr/bin/env bash
# Sets up what is missing, builds with warnings as errors and runs every test, then
# runs the kill -9 soak (SOAK_KILLS, 20) on the plain build, then does the same tests in
# an address + undefined-behaviour sanitizer build, then runs every fuzz target (each
# loader's, fuzz/*.cpp) at once, each a fixed number of runs from a fixed seed
# (fuzz/ci_runs; FUZZ_SECONDS=N runs each N seconds instead), and fails on any crash.
# SKIP_SANITIZE=1 runs the plain build only; SKIP_SOAK=1 leaves out the soak and
# SKIP_FUZZ=1 the fuzzing. TEST_JOBS sets how many tests run at once (all cores).
# Each phase prints its time and the load average as it ended, each test run its
# slowest tests, and the end a table of the phases. The soak, on one core, runs beside
# the sanitizer build, and the fuzzing beside the sanitizer build's tests, whose
# last long tests leave most cores free; their output is shown once they end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${TEST_JOBS:-$(nproc)}
phases=()
declare -A beside_pid

load() { cut -d' ' -f1-3 /proc/loadavg; }
summary() {
  local rc=$? name
  # A phase still running beside the one that failed is waited for and shown; a
  # stopped run stops it too, so no build is left using the cores.
  for name in "${!beside_pid[@]}"; do
    if [ "$rc" -lt 128 ]; then joined "$name" || true; else stopped "${beside_pid[$name]}"; fi
  done
  [ ${#phases[@]} -eq 0 ] && return
  echo "test: phases (seconds, load average at the end):"
  printf '  %s\n' "${phases[@]}"
  if [ "$rc" = 0 ]; then echo "test: passed"; elif [ "$rc" -ge 128 ]; then echo "test: STOPPED (exit $rc)"
  else echo "test: FAILED (exit $rc)"; fi
}
trap summary EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# phase NAME COMMAND...: runs the command and notes its time, whether it passes or not.
phase() {
  local name=$1 start=$SECONDS rc=0
  shift
  echo "test: $name ... (load average $(load))"
  "$@" || rc=$?
  local line
  line=$(printf '%-16s %5d s  load %s' "$name" $((SECONDS - start)) "$(load)")
  [ "$rc" = 0 ] || line+="  FAILED"
  phases+=("$line")
  echo "test: $line"
  return "$rc"
}
# tests DIR: the build's tests, then its ten slowest (ctest's own timing lines).
tests() {
  local log="$1/Testing/test.log" rc=0
  mkdir -p "$1/Testing"
  ctest --test-dir "$1" --output-on-failure -j "$jobs" 2>&1 | tee "$log" || rc=$?
  echo "test: the slowest tests of $(basename "$1"):"
  sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/p' "$log" |
      sort -rn | head -10 | awk '{ printf "  %8.2f s  %s\n", $1, $2 }'
  return "$rc"
}

# beside NAME COMMAND...: the phase runs while the next ones do; `joined` waits for it.
beside() {
  local name=$1
  shift
  mkdir -p "$root/build"
  phase "$name" "$@" > "$root/build/$name.log" 2>&1 &
  beside_pid[$name]=$!
}
# stopped PID: ends the process and everything it started (a background job ignores
# the terminal's interrupt, and its children outlive it).
stopped() {
  local pids=("$1") i=0 child
  while [ "$i" -lt "${#pids[@]}" ]; do
    for child in $(ps -o pid= --ppid "${pids[$i]}" 2> /dev/null); do pids+=("$child"); done
    i=$((i + 1))
  done
  kill -TERM "${pids[@]}" 2> /dev/null || true
}
joined() {
  local name=$1 rc=0
  wait "${beside_pid[$name]}" || rc=$?
  unset "beside_pid[$name]"
  cat "$root/build/$name.log"
  phases+=("$(sed -n "s/^test: \($name  .* s  load .*\)/\1/p" "$root/build/$name.log" | tail -1)")
  return "$rc"
}

phase setup "$root/scripts/setup.sh"
phase build "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVALIN_WERROR=ON
phase tests tests "$root/build"
soak=0 sanitize=0 fuzz=0
[ "${SKIP_SOAK:-0}" != 1 ] && soak=1
[ "${SKIP_SANITIZE:-0}" != 1 ] && sanitize=1
[ "${SKIP_FUZZ:-0}" != 1 ] && fuzz=1
if [ $soak = 1 ]; then
  SOAK_BUILD="$root/build" beside soak "$root/scripts/soak.sh" "${SOAK_KILLS:-20}"
fi
if [ $sanitize = 1 ]; then
  phase build-asan "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DCORVALIN_WERROR=ON \
      -DCORVALIN_SANITIZE=ON -DCORVALIN_BENCH=OFF
fi
if [ $soak = 1 ]; then joined soak; fi
if [ $fuzz = 1 ]; then beside fuzz "$root/scripts/fuzz.sh" all "${FUZZ_SECONDS:-ci}"; fi
if [ $sanitize = 1 ]; then
  UBSAN_OPTIONS=print_stacktrace=1 phase tests-asan tests "$root/build-asan"
fi
if [ $fuzz = 1 ]; then joined fuzz; fi
