#!/usr/bin/env bash
# How a silent run grows with the paper: pingfen grades generated objective
# papers of 100, 1,000 and 10,000 questions and hands in to a listening exam
# shell. Prints the time of each (hyperfine, fresh grading database before
# every run) and the growth from 1,000 to 10,000 questions (target: at most
# 12 for the ten times larger paper, i.e. cost linear in the paper).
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
  cp "$exam/grading/analysis.mdb" "$work/pristine$n.mdb"
  hyperfine --warmup 1 --runs "${RUNS:-5}" --export-json "$work/result$n.json" \
    --prepare "cp '$work/pristine$n.mdb' '$exam/grading/analysis.mdb'" \
    -n "silent run, $n questions" \
    "'$exam/program/pingfen' '0,$exam/examinee/,$exam/grading,2026121500001,0'" >/dev/null
done

python3 - "$work" $sizes <<'PY'
import json, sys
work, sizes = sys.argv[1], [int(s) for s in sys.argv[2:]]
times = {}
for n in sizes:
    r = json.load(open(f"{work}/result{n}.json"))["results"][0]
    times[n] = r["median"]
    print(f"{n:>6} questions: median {r['median'] * 1000:8.1f} ms  (min {r['min'] * 1000:.1f} ms)")
if 1000 in times and 10000 in times:
    print(f"growth 10,000 / 1,000 questions: {times[10000] / times[1000]:.1f} (target at most 12)")
PY
