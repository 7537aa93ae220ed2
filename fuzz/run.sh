#!/usr/bin/env bash
# Runs every fuzz target for SECONDS (default 60) each from its seed corpus
# in fuzz/corpus/<name>. New inputs go to a working corpus in the build
# folder (the seeds stay as they are); a target's own libFuzzer flags go in
# fuzz/<name>.options, its dictionary in fuzz/<name>.dict; crashes land in
# <build>/fuzz/findings/<name>/. Prints executions and findings per target
# and ends non-zero when any target found something. The corpus figure is
# the number of inputs libFuzzer kept at the end (seeds included).
#   fuzz/run.sh [SECONDS] [TARGET...]
# Environment: BUILD_DIR (default build-fuzz); PARALLEL (targets run at
# once, default 1).
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build=${BUILD_DIR:-build-fuzz}
parallel=${PARALLEL:-1}

if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  command -v ccache >/dev/null &&
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPINGFEN_FUZZ=ON -DPINGFEN_BENCH=OFF -DPINGFEN_WERROR=ON "${launcher[@]}" >/dev/null || exit 1
fi
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
# The build's output only when it fails: the compiler's errors in full.
if ! cmake --build "$build" --target "${targets[@]}" >"$build/build.log" 2>&1; then
  sed -n '/^FAILED: /,$p' "$build/build.log"
  exit 1
fi

# Runs one target; its exit status goes to <log>.status.
run_target() {
  local target=$1 name=${1%_fuzz}
  local work="$build/fuzz/corpus/$name" findings="$build/fuzz/findings/$name"
  local log="$build/fuzz/$name.log"
  mkdir -p "$work" "$findings"
  local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536
                 -artifact_prefix="$findings/" -print_final_stats=1)
  [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
  # fuzz/<name>.options: further libFuzzer flags of one target, one a line.
  [ -f "fuzz/$name.options" ] && mapfile -t -O ${#options[@]} options < "fuzz/$name.options"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/fuzz/$target" "${options[@]}" "$work" "fuzz/corpus/$name" >"$log" 2>&1
  echo $? >"$log.status"
}

running=0
for target in "${targets[@]}"; do
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-22s %12s %9s %8s %9s  %s\n' target executions exec/s corpus findings exit
for target in "${targets[@]}"; do
  name=${target%_fuzz}
  log="$build/fuzz/$name.log"
  result=$(cat "$log.status" 2>/dev/null || echo "?")
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  corpus=$(grep -o 'corp: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  found=$(find "$build/fuzz/findings/$name" -type f | wc -l)
  printf '%-22s %12s %9s %8s %9s  %s\n' "$target" "${runs:-?}" "${speed:-?}" "${corpus:-?}" \
    "$found" "$result"
  if [ "$result" != 0 ] || [ "$found" -ne 0 ]; then
    status=1
    echo "  see $log and $build/fuzz/findings/$name/"
  fi
done
exit $status
