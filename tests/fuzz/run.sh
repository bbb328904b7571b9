#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer + UndefinedBehaviorSanitizer) in
# their own build folder and runs them, at most GD_FUZZ_PARALLEL (default 4) at once.
#
#   tests/fuzz/run.sh [SECONDS] [TARGET ...]     default: 600 s each, every *_fuzz target
#
# Each target's corpus grows in <build>/corpus/<target>, seeded from tests/fuzz/seeds/<target>.
# A crash, leak or sanitizer report leaves its input in <build>/artifacts/<target>/ and makes
# the script fail. The last line of each log (<build>/<target>.log) gives the executions.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${GD_FUZZ_BUILD:-$root/build-fuzz}
seconds=${1:-600}
shift || true
parallel=${GD_FUZZ_PARALLEL:-4}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$here"/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DGD_FUZZ=ON -DGD_BUILD_TESTS=OFF \
  -DGD_BUILD_BENCH=OFF -DGD_BUILD_ASSETS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j"${GD_JOBS:-4}" --target "${targets[@]}"

run_one() {
  local t=$1
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t"
  local seeds=()
  [ -d "$here/seeds/$t" ] && seeds=("$here/seeds/$t")
  if "$build/tests/fuzz/$t" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len=65536 -timeout=10 \
       -print_final_stats=1 -artifact_prefix="$build/artifacts/$t/" "$build/corpus/$t" "${seeds[@]}" \
       >"$build/$t.log" 2>&1; then
    echo "$t: ok, $(grep -m1 'stat::number_of_executed_units' "$build/$t.log" | awk '{print $2}') executions," \
         "$(grep -m1 'stat::average_exec_per_sec' "$build/$t.log" | awk '{print $2}')/s"
  else
    echo "$t: FAILED (see $build/$t.log)"
    return 1
  fi
}

status=0
pids=()
names=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 1; done
  run_one "$t" &
  pids+=($!)
  names+=("$t")
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || status=1
done
exit $status
