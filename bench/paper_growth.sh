#!/usr/bin/env bash
# How a silent run grows with the paper: pingfen grades generated objective
# papers of 100, 1,000 and 10,000 questions and hands in to a listening exam
# shell. Prints the time of each (hyperfine, fresh grading database and
# question bank before every run) and the growth from 1,000 to 10,000
# questions (target: at most 12 for the ten times larger paper, i.e. cost
# linear in the paper).
# The baseline, alternating with the silent runs in the same hyperfine call:
# the set-based floor of the database work (bench/set_based_floor.py), the
# sqlite3 CLI making the same final databases from the same files with one
# UPDATE ... FROM a graded copy per changed table. The floor's result is
# checked to be identical to what pingfen writes. Target: pingfen at most 2x
# the floor at 1,000 and 10,000 questions.
#   bench/paper_growth.sh [BUILD_FOLDER]    (SIZES="100 1000 10000" RUNS=5)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
sizes=${SIZES:-100 1000 10000}
work=$(mktemp -d)
trap 'kill "${shell_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

cmake --build "$build" --target pingfen pingfen-sample-exam examshell checkfile-grader >/dev/null
export PINGFEN_WINDOWS=$work/windows
mkdir -p "$PINGFEN_WINDOWS"
"$build/tools/examshell/examshell" >/dev/null 2>&1 &
shell_pid=$!
for _ in $(seq 50); do [ -S "$PINGFEN_WINDOWS/KRScore" ] && break; sleep 0.1; done

for n in $sizes; do
  exam=$work/exam$n
  "$build/tools/sample-exam/pingfen-sample-exam" "$exam" --build "$build" \
    --objective "$n" --generated-only >/dev/null
  mkdir -p "$work/pristine$n" "$work/graded$n" "$work/floor$n"
  cp "$exam/grading/analysis.mdb" "$exam/grading/pbase.mdb" "$work/pristine$n/"
  run="'$exam/program/pingfen' '0,$exam/examinee/,$exam/grading,2026121500001,0'"
  eval "$run"
  cp "$exam/grading/analysis.mdb" "$exam/grading/pbase.mdb" "$work/graded$n/"
  python3 bench/set_based_floor.py make "$work/pristine$n" "$work/graded$n" "$work/floor$n" \
    "$work/floor$n.sql"
  cp "$work/pristine$n/"* "$work/floor$n/"
  sqlite3 "$work/floor$n/analysis.mdb" <"$work/floor$n.sql"
  python3 bench/set_based_floor.py check "$work/graded$n" "$work/floor$n"
  hyperfine --warmup 1 --runs "${RUNS:-5}" --export-json "$work/result$n.json" \
    --prepare "cp '$work/pristine$n/analysis.mdb' '$work/pristine$n/pbase.mdb' '$exam/grading/' && \
cp '$work/pristine$n/analysis.mdb' '$work/pristine$n/pbase.mdb' '$work/floor$n/'" \
    -n "set-based floor, $n questions" "sqlite3 '$work/floor$n/analysis.mdb' < '$work/floor$n.sql'" \
    -n "silent run, $n questions" "$run" >/dev/null
done

python3 - "$work" $sizes <<'PY'
import json, sys
work, sizes = sys.argv[1], [int(s) for s in sys.argv[2:]]
times = {}
for n in sizes:
    floor, run = json.load(open(f"{work}/result{n}.json"))["results"]
    times[n] = run["median"]
    print(f"{n:>6} questions: median {run['median'] * 1000:8.1f} ms  (min {run['min'] * 1000:.1f} ms); "
          f"set-based floor {floor['median'] * 1000:.1f} ms: {run['median'] / floor['median']:.2f}x"
          + (" (target at most 2x)" if n >= 1000 else ""))
if 1000 in times and 10000 in times:
    print(f"growth 10,000 / 1,000 questions: {times[10000] / times[1000]:.1f} (target at most 12)")
PY
