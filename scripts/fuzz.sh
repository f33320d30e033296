#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address + undefined-behaviour sanitizers) in
# build-fuzz and runs them.
#   scripts/fuzz.sh TARGET SECONDS   one target (csv_grid, level_template, ...) that long
#   scripts/fuzz.sh all SECONDS      every target at once, each that long
#   scripts/fuzz.sh all ci           every target at once, each the runs fuzz/ci_runs gives
#                                    it from a fixed seed: the same work, and so the same
#                                    verdict, however busy the machine
#   scripts/fuzz.sh list             the targets
#   scripts/fuzz.sh campaign [SECONDS]  the long run: every target SECONDS (600), at most
#                                    FUZZ_PARALLEL (5) side by side, growing the kept corpus
#                                    in fuzz/corpus/<target>; ends with a table of runs and
#                                    coverage per target, then shrinks each kept corpus to
#                                    the inputs that hold its coverage (and its regressions)
# Other runs start from the seed corpus in fuzz/corpus/<target> and keep what they find
# in build-fuzz/corpus/<target>; a crash leaves its input in build-fuzz/artifacts and
# fails the script.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
targets=()
for src in "$root"/fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done

target=${1:-all}
seconds=${2:-20}
campaign=0
if [ "$target" = campaign ]; then
  campaign=1
  target=all
  seconds=${2:-600}
fi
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
# A run's outputs: the corpus it grows first, then the folders it only reads.
corpora() {
  if [ "$campaign" = 1 ]; then
    echo "$root/fuzz/corpus/$1"
  else
    echo "$build/corpus/$1" "$root/fuzz/corpus/$1"
  fi
}
parallel=${#run[@]}
[ "$campaign" = 1 ] && parallel=${FUZZ_PARALLEL:-5}
amount() {
  if [ "$seconds" != ci ]; then echo "-max_total_time=$seconds"; return; fi
  local runs
  runs=$(awk -v t="$1" '$1 == t { print $2 }' "$root/fuzz/ci_runs")
  echo "-runs=${runs:-5000} -seed=1"
}
pids=()
for t in "${run[@]}"; do
  # At most $parallel at once: wait for a slot.
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  mkdir -p "$build/corpus/$t" "$root/fuzz/corpus/$t"
  # shellcheck disable=SC2046
  (
    cd "$build"
    # -timeout: an input that runs a second is a hang; the log keeps the fuzzer's report.
    # A fault is a non-zero exit, which must not end this subshell before it is written.
    rc=0
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "./fuzz_$t" $(amount "$t") -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$t-" $(corpora "$t") \
        > "$build/fuzz_$t.log" 2>&1 || rc=$?
    echo "$rc" > "$build/fuzz_$t.rc"
  ) &
  pids+=($!)
done
wait
failed=()
stat() { grep -m1 -o "$1: *[0-9]*" "$build/fuzz_$2.log" | grep -o '[0-9]*$' || echo "?"; }
for t in "${run[@]}"; do
  if [ "$(cat "$build/fuzz_$t.rc")" = 0 ]; then
    cov=$(grep -E '^#[0-9]+' "$build/fuzz_$t.log" | grep -o 'cov: [0-9]*' | tail -1 | grep -o '[0-9]*' || echo "?")
    echo "fuzz: $t: $(stat stat::number_of_executed_units "$t") runs, coverage $cov edges," \
         "corpus $(find "$(corpora "$t" | cut -d' ' -f1)" -type f | wc -l) inputs, no fault"
  else
    failed+=("$t")
    echo "fuzz: $t FAILED; its report:" >&2
    grep -A30 -m1 -E 'ERROR: |runtime error|deadly signal|timeout' "$build/fuzz_$t.log" >&2 || tail -30 "$build/fuzz_$t.log" >&2
  fi
done
# The kept corpus shrinks to the inputs that reach what it reached; the inputs of
# faults mended (regression-*) stay whatever they cover.
minimise() {
  local kept="$root/fuzz/corpus/$1" merged="$build/merged/$1"
  rm -rf "$merged"
  mkdir -p "$merged"
  (cd "$build" && "./fuzz_$1" -merge=1 -timeout=10 -rss_limit_mb=2048 "$merged" "$kept" > "$build/merge_$1.log" 2>&1) || return 1
  find "$kept" -type f ! -name 'regression-*' -delete
  cp -n "$merged"/* "$kept"/ 2> /dev/null || true
  echo "fuzz: $1: corpus kept as $(find "$kept" -type f | wc -l) inputs"
}
if [ "$campaign" = 1 ] && [ ${#failed[@]} -eq 0 ]; then
  for t in "${run[@]}"; do minimise "$t" || failed+=("$t (merge)"); done
fi
[ ${#failed[@]} -eq 0 ]
