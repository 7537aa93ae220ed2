#!/usr/bin/env bash
# A window run against the silent run of the same paper, the way a person
# sees it: pingfen grades a generated objective paper (1,000 and 10,000
# questions) and hands in to a listening exam shell. The silent run (field 1
# "0", the baseline) is timed from its start until it ends; the window run
# (field 1 "1") from its start until the results window is on the screen
# with its rows and first question (bench/window_run_timer, by the X screen's
# pixels), then it is closed, which hands in. Runs are interleaved on a fresh
# copy of the grading database each; medians and the ratio window / silent
# at each size (target at most 1.5), of the wall time and of the program's
# own processor time over the same span (steadier on a busy machine).
#   bench/window_run.sh [BUILD_FOLDER]    (SIZES="1000 10000" RUNS=5)
# Without a display it runs itself under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$PWD/bench/window_run.sh" "$build"
fi
unset QT_QPA_PLATFORM
sizes=${SIZES:-1000 10000}
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'kill "${shell_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

cmake --build "$build" --target pingfen pingfen-window pingfen-sample-exam examshell \
  checkfile-grader pingfen-office-grader window_run_timer >/dev/null
timer=$build/bench/window_run_timer
export PINGFEN_WINDOWS=$work/windows HOME=$work XDG_CONFIG_HOME=$work/config
mkdir -p "$PINGFEN_WINDOWS"
"$build/tools/examshell/examshell" >/dev/null 2>&1 &
shell_pid=$!
for _ in $(seq 50); do [ -S "$PINGFEN_WINDOWS/KRScore" ] && break; sleep 0.1; done

. bench/stats.sh

for n in $sizes; do
  exam=$work/exam$n
  "$build/tools/sample-exam/pingfen-sample-exam" "$exam" --build "$build" \
    --objective "$n" --generated-only >/dev/null
  cp "$exam/grading/analysis.mdb" "$work/pristine$n.mdb"
  silent_times=() window_times=() silent_cpu=() window_cpu=()
  for ((i = 0; i <= runs; i++)); do  # the first round warms the caches and is not counted
    cp "$work/pristine$n.mdb" "$exam/grading/analysis.mdb"
    read -r silent cpu < <("$timer" silent "$exam/program/pingfen" \
      "0,$exam/examinee/,$exam/grading,2026121500001,0") || exit 1
    ((i > 0)) && silent_times+=("$silent") silent_cpu+=("$cpu")
    cp "$work/pristine$n.mdb" "$exam/grading/analysis.mdb"
    read -r window cpu < <("$timer" window "$exam/program/pingfen" \
      "1,$exam/examinee/,$exam/grading,2026121500001,0") || exit 1
    ((i > 0)) && window_times+=("$window") window_cpu+=("$cpu")
  done
  silent_ms=$(printf '%s\n' "${silent_times[@]}" | median)
  window_ms=$(printf '%s\n' "${window_times[@]}" | median)
  silent_cpu_ms=$(printf '%s\n' "${silent_cpu[@]}" | median)
  window_cpu_ms=$(printf '%s\n' "${window_cpu[@]}" | median)
  echo "$n questions, median of $runs (wall ms; processor ms):"
  echo "  silent run, start to end (baseline):    ${silent_ms}; ${silent_cpu_ms}  [${silent_times[*]}]"
  echo "  window run, start to window on screen:  ${window_ms}; ${window_cpu_ms}  [${window_times[*]}]"
  awk -v w="$window_ms" -v s="$silent_ms" -v wc="$window_cpu_ms" -v sc="$silent_cpu_ms" -v n="$n" \
    'BEGIN {printf "  ratio window run / silent run at %d questions: %.2f wall, %.2f processor (target at most 1.5)\n", n, w / s, wc / sc}'
done
