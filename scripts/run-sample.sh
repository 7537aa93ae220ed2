#!/usr/bin/env bash
# The main job on a fresh machine: build pingfen, make the sample exam, start
# the exam-shell peer, grade the sample, and show what the shell received and
# how every question scored.
#   scripts/run-sample.sh              build here, grade silently (field 1 = 0)
#   scripts/run-sample.sh --window     window run (field 1 = 1): the results
#                                      window opens; closing it hands in
#   scripts/run-sample.sh --installed  grade with the installed package
#                                      (/opt/pingfen/bin, tools on the PATH)
set -euo pipefail
cd "$(dirname "$0")/.."
show=0
installed=0
for arg in "$@"; do
  case "$arg" in
    --window) show=1 ;;
    --installed) installed=1 ;;
    *) echo "usage: $0 [--window] [--installed]" >&2; exit 64 ;;
  esac
done
if [ "$show" = 1 ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "run-sample.sh --window needs a display (or run it under xvfb-run)" >&2
  exit 64
fi

sample=$PWD/out/sample
if [ "$installed" = 1 ]; then
  program=/opt/pingfen/bin
  sample_exam=pingfen-sample-exam
  examshell=examshell
  "$sample_exam" "$sample" --program-folder "$program" --base-score 0 >/dev/null
else
  scripts/install-deps.sh
  build=build
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)" --target pingfen pingfen-window pingfen-sample-exam examshell checkfile-grader pingfen-office-grader >/dev/null
  program=$sample/program
  sample_exam=$build/tools/sample-exam/pingfen-sample-exam
  examshell=$build/tools/examshell/examshell
  "$sample_exam" "$sample" --build "$build" --base-score 0 >/dev/null
fi
export PINGFEN_WINDOWS="$sample/windows"
mkdir -p "$PINGFEN_WINDOWS"
command_line="$show,$sample/examinee/,$sample/grading,2026121500001,0"

# The exam shell's window "KRScore": it prints every message it gets.
"$examshell" --once >"$sample/shell.out" 2>&1 &
shell_pid=$!
trap 'kill $shell_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -S "$PINGFEN_WINDOWS/KRScore" ] && break; sleep 0.1; done

echo "== pingfen $command_line"
start=$(date +%s.%N)
set +e
"$program/pingfen" "$command_line"
status=$?
set -e
end=$(date +%s.%N)
wait "$shell_pid" 2>/dev/null || true
trap - EXIT

echo
echo "== the exam shell received"
cat "$sample/shell.out"
echo
echo "== questions (grading database $sample/grading/analysis.mdb)"
sqlite3 -header -column "$sample/grading/analysis.mdb" \
  "select p.I_QuestionNo as 题号, t.C_TestStyle as 题型, a.I_Distin as 级, p.S_Score as 满分,
          p.S_GetScore as 得分, replace(replace(ifnull(p.m_error, ''), char(13), ''), char(10), ' ') as 错误说明
     from tbl_AnalysisPaper p join tbl_QuestionType t on t.I_TypeID = p.I_TypeID
     join tbl_Account a on a.I_QuestionNo = p.I_QuestionNo order by p.I_QuestionNo"
echo
awk -v s="$start" -v e="$end" -v rc="$status" 'BEGIN { printf "== pingfen exit status %s, %.2f s\n", rc, e - s }'
echo "   logs: $sample/examinee/KRScore.log, $sample/examinee/pinglog.log, $program/quendalog.dat"
exit "$status"
