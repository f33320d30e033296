#!/usr/bin/env bash
# Sets up what is missing, builds with warnings as errors and runs every test, then
# runs the kill -9 soak (SOAK_KILLS, 20) on the plain build, then does the same tests in
# an address + undefined-behaviour sanitizer build, then runs every fuzz target (each
# loader's, fuzz/*.cpp) for FUZZ_SECONDS (20) at once and fails on any crash it finds.
# SKIP_SANITIZE=1 runs the plain build only; SKIP_SOAK=1 leaves out the soak and
# SKIP_FUZZ=1 the fuzzing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVALIN_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
if [ "${SKIP_SOAK:-0}" != 1 ]; then
  SOAK_BUILD="$root/build" "$root/scripts/soak.sh" "${SOAK_KILLS:-20}"
fi
if [ "${SKIP_SANITIZE:-0}" != 1 ]; then
  "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DCORVALIN_WERROR=ON \
      -DCORVALIN_SANITIZE=ON -DCORVALIN_BENCH=OFF
  UBSAN_OPTIONS=print_stacktrace=1 \
      ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
fi
if [ "${SKIP_FUZZ:-0}" != 1 ]; then
  "$root/scripts/fuzz.sh" all "${FUZZ_SECONDS:-20}"
fi
