#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address + undefined-behaviour sanitizers) in
# build-fuzz and runs them.
#   scripts/fuzz.sh TARGET SECONDS   one target (csv_grid, level_template, ...) that long
#   scripts/fuzz.sh all SECONDS      every target at once, each that long
#   scripts/fuzz.sh list             the targets
# Each run starts from the seed corpus in fuzz/corpus/<target> and keeps what it finds
# in build-fuzz/corpus/<target>; a crash leaves its input in build-fuzz/artifacts and
# fails the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
targets=()
for src in "$root"/fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done

target=${1:-all}
seconds=${2:-20}
if [ "$target" = list ]; then printf '%s\n' "${targets[@]}"; exit 0; fi
if [ "$target" != all ] && [[ ! " ${targets[*]} " =~ " $target " ]]; then
  echo "fuzz: no target '$target' (one of: ${targets[*]}, all)" >&2
  exit 2
fi

launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" > /dev/null
fi
run=("${targets[@]}")
[ "$target" != all ] && run=("$target")
cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" --target "${run[@]/#/fuzz_}"

mkdir -p "$build/artifacts"
pids=()
for t in "${run[@]}"; do
  mkdir -p "$build/corpus/$t"
  (
    cd "$build"
    # -timeout: an input that runs a second is a hang; the log keeps the fuzzer's report.
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "./fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$t-" "$build/corpus/$t" "$root/fuzz/corpus/$t" \
        > "$build/fuzz_$t.log" 2>&1
  ) &
  pids+=($!)
done
failed=()
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz: ${run[$i]}: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz_${run[$i]}.log" | grep -o '[0-9]*$') runs, no fault"
  else
    failed+=("${run[$i]}")
    echo "fuzz: ${run[$i]} FAILED; its report:" >&2
    grep -A30 -m1 -E 'ERROR: |runtime error|deadly signal|timeout' "$build/fuzz_${run[$i]}.log" >&2 || tail -30 "$build/fuzz_${run[$i]}.log" >&2
  fi
done
[ ${#failed[@]} -eq 0 ]
