#!/usr/bin/env bash
# Whole-process benchmark of a silent run: pingfen grades a generated paper
# of 100 objective questions and hands in to a listening exam shell. The
# baseline, measured in the same run, is the sqlite3 command-line tool
# applying the same score writes to a copy of the same database. Pin it to
# two idle cores on a shared machine (taskset -c 13,14 bench/silent_run.sh).
#   bench/silent_run.sh [BUILD_FOLDER]      (ROUNDS=3 RUNS=20)
# EARLIER=path/to/an/older/pingfen adds that build to the same rounds (copied
# beside the new one, the order rotating), for a before/after in one run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'kill "${shell_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

cmake --build "$build" --target pingfen pingfen-sample-exam examshell checkfile-grader pingfen-office-grader >/dev/null
"$build/tools/sample-exam/pingfen-sample-exam" "$work/exam" --build "$build" \
  --objective 100 --generated-only >/dev/null
exam=$work/exam
cp "$exam/grading/analysis.mdb" "$work/pristine.mdb"

# The same writes the grading makes: one score per paper row, copied into
# the score sheet with the admission number.
{
  echo "begin;"
  sqlite3 "$work/pristine.mdb" "select I_QuestionNo from tbl_AnalysisPaper" | while read -r n; do
    echo "update tbl_AnalysisPaper set S_GetScore='1' where I_QuestionNo=$n;"
    echo "update tbl_Account set S_GetScore='1', C_StudentID='2026121500001' where I_QuestionNo=$n;"
  done
  echo "commit;"
} >"$work/writes.sql"

export PINGFEN_WINDOWS=$work/windows
mkdir -p "$PINGFEN_WINDOWS"
"$build/tools/examshell/examshell" >/dev/null 2>&1 &
shell_pid=$!
for _ in $(seq 50); do [ -S "$PINGFEN_WINDOWS/KRScore" ] && break; sleep 0.1; done

command_line="0,$exam/examinee/,$exam/grading,2026121500001,0"
baseline=(-n "sqlite3 CLI, same writes (baseline)" "sqlite3 '$exam/grading/analysis.mdb' < '$work/writes.sql'")
silent=(-n "pingfen silent run, 100 questions" "'$exam/program/pingfen' '$command_line'")
earlier=()
if [ -n "${EARLIER:-}" ]; then
  cp "$EARLIER" "$exam/program/pingfen-earlier"
  earlier=(-n "earlier build, same run" "'$exam/program/pingfen-earlier' '$command_line'")
fi
# ROUNDS rounds of RUNS runs each, taking turns to go first: the target
# holds in every round, not on average.
for ((round = 1; round <= ${ROUNDS:-3}; round++)); do
  case $((round % 3)) in
    1) order=("${baseline[@]}" "${silent[@]}" "${earlier[@]}") ;;
    2) order=("${silent[@]}" "${earlier[@]}" "${baseline[@]}") ;;
    0) order=("${earlier[@]}" "${baseline[@]}" "${silent[@]}") ;;
  esac
  hyperfine --warmup 2 --runs "${RUNS:-20}" --export-json "$work/result.json" --style basic \
    --prepare "cp '$work/pristine.mdb' '$exam/grading/analysis.mdb'" "${order[@]}" |
    grep -E "^(Benchmark|  Time|  Range)"
  python3 - "$work/result.json" "$round" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
base, run = r["sqlite3 CLI, same writes (baseline)"], r["pingfen silent run, 100 questions"]
ratios = ", ".join(f"{stat} {run[stat] / base[stat]:.2f}" for stat in ("mean", "median", "min"))
print(f"round {sys.argv[2]}: ratio pingfen / baseline: {ratios} (target at most 1.6 in every run)")
if "earlier build, same run" in r:
    old = r["earlier build, same run"]
    ratios = ", ".join(f"{stat} {old[stat] / base[stat]:.2f}" for stat in ("mean", "median", "min"))
    print(f"round {sys.argv[2]}: ratio earlier build / baseline: {ratios}")
PY
done

# The calls that cost on a busy disk, counted (wall time on a shared
# machine is noisy; these counts are not).
if command -v strace >/dev/null; then
  for who in baseline pingfen; do
    cp "$work/pristine.mdb" "$exam/grading/analysis.mdb"
    if [ $who = baseline ]; then
      strace -f -c -o "$work/$who.strace" sqlite3 "$exam/grading/analysis.mdb" <"$work/writes.sql"
    else
      strace -f -c -o "$work/$who.strace" "$exam/program/pingfen" "$command_line"
    fi
    awk -v who=$who '$NF ~ /^(fdatasync|fsync|fcntl|newfstatat|openat)$/ {
        calls[$NF] = ($5 ~ /^[0-9]+$/ && $6 != "") ? $4 : $4 }
      END { printf "%-8s", who; for (c in calls) printf "  %s %d", c, calls[c]; print "" }' \
      "$work/$who.strace"
  done
fi

cp "$work/pristine.mdb" "$exam/grading/analysis.mdb"
if command -v /usr/bin/time >/dev/null; then
  /usr/bin/time -f "peak memory: %M KiB (target under 20480)" "$exam/program/pingfen" "$command_line"
fi
if ldd "$exam/program/pingfen" | grep -qi 'libQt'; then
  echo "Qt libraries are linked into pingfen"
else
  echo "no Qt library linked into pingfen"
fi
