#!/usr/bin/env bash
# Processor time of a silent run of the sample exam (objective questions,
# Windows operations and office documents graded by their external graders)
# on a machine running many processes: PROCESSES (default 1000) sleeping
# processes are started first, as an exam-centre desktop has them, so that
# every look at the process list costs what it costs there.
# The baseline, measured in the same run, alternating: the writes (the sqlite3
# CLI making the same final databases, bench/set_based_floor.py) plus the
# graders' own processor time (the run's children). Target: pingfen's whole
# run (itself and its graders) at most 1.5x that.
#   bench/sample_exam_cpu.sh [BUILD_FOLDER]      (PROCESSES=N RUNS=N)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
sleepers=()
trap 'kill "${shell_pid:-}" "${sleepers[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT

cmake --build "$build" --target pingfen pingfen-sample-exam examshell checkfile-grader \
  pingfen-office-grader >/dev/null
export PINGFEN_WINDOWS=$work/windows
mkdir -p "$PINGFEN_WINDOWS"
"$build/tools/examshell/examshell" >/dev/null 2>&1 &
shell_pid=$!
for _ in $(seq 50); do [ -S "$PINGFEN_WINDOWS/KRScore" ] && break; sleep 0.1; done
for _ in $(seq "${PROCESSES:-1000}"); do
  sleep 3600 &
  sleepers+=($!)
done
echo "processes on the machine: $(ls -d /proc/[0-9]* | wc -l)"

exam=$work/exam
"$build/tools/sample-exam/pingfen-sample-exam" "$exam" --build "$build" >/dev/null
mkdir -p "$work/pristine" "$work/graded" "$work/floor"
cp "$exam/grading/analysis.mdb" "$exam/grading/pbase.mdb" "$work/pristine/"
run=("$exam/program/pingfen" "0,$exam/examinee/,$exam/grading,2026121500001,0")
"${run[@]}"
cp "$exam/grading/analysis.mdb" "$exam/grading/pbase.mdb" "$work/graded/"
python3 bench/set_based_floor.py make "$work/pristine" "$work/graded" "$work/floor" "$work/floor.sql"
restore() {
  cp "$work/pristine/analysis.mdb" "$work/pristine/pbase.mdb" "$exam/grading/"
  cp "$work/pristine/analysis.mdb" "$work/pristine/pbase.mdb" "$work/floor/"
}
restore
sqlite3 "$work/floor/analysis.mdb" <"$work/floor.sql"
python3 bench/set_based_floor.py check "$work/graded" "$work/floor"

# Processor milliseconds of a command: with and without its children.
cpu_ms() {  # inherit|self command...
  local mode=$1
  shift
  local flags=()
  [ "$mode" = self ] && flags=(--no-inherit)
  perf stat -x, -e task-clock "${flags[@]}" "$@" 2>&1 >/dev/null | awk -F, '/task-clock/ {print $1}'
}
. "$(dirname "$0")/stats.sh"
whole=() self=() writes=()
for ((i = 0; i < ${RUNS:-7}; i++)); do  # alternating
  restore
  writes+=("$(cpu_ms inherit sh -c "sqlite3 '$work/floor/analysis.mdb' < '$work/floor.sql'")")
  restore
  whole+=("$(cpu_ms inherit "${run[@]}")")
  restore
  self+=("$(cpu_ms self "${run[@]}")")
done
python3 - "$(printf '%s\n' "${whole[@]}" | median)" "$(printf '%s\n' "${self[@]}" | median)" \
  "$(printf '%s\n' "${writes[@]}" | median)" <<'PY'
import sys
whole, self, writes = (float(x) for x in sys.argv[1:4])
graders = whole - self
print(f"pingfen and its graders: {whole:.1f} ms of processor time (pingfen itself {self:.1f} ms)")
print(f"baseline: the writes {writes:.1f} ms + the graders' own {graders:.1f} ms = {writes + graders:.1f} ms")
print(f"ratio: {whole / (writes + graders):.2f} (target at most 1.5)")
PY
