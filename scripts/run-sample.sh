#!/usr/bin/env bash
# The main job on a fresh machine: build pingfen, make the sample exam, start
# the exam-shell peer, grade the sample, and show what the shell received and
# how every question scored.
#   scripts/run-sample.sh              build here, grade silently (field 1 = 0)
#   scripts/run-sample.sh --window     window run (field 1 = 1): the results
#                                      window opens; closing it hands in
#   scripts/run-sample.sh --installed  grade with the installed package
#                                      (/opt/pingfen/bin, its grader table and
#                                      setup data in /etc/pingfen)
#   --expect LINE                      end with status 1 unless the shell
#                                      received exactly LINE (CI)
set -euo pipefail
cd "$(dirname "$0")/.."
show=0
installed=0
expect=
while (($#)); do
  case "$1" in
    --window) show=1 ;;
    --installed) installed=1 ;;
    --expect) expect=${2:?--expect needs the line}; shift ;;
    *) echo "usage: $0 [--window] [--installed] [--expect LINE]" >&2; exit 64 ;;
  esac
  shift
done
if [ "$show" = 1 ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "run-sample.sh --window needs a display (or run it under xvfb-run)" >&2
  exit 64
fi

sample=$PWD/out/sample
if [ "$installed" = 1 ]; then
  # The installed copy grades with its own grader table and setup data; the
  # sample's paper is written for the level it prints.
  program=/opt/pingfen/bin
  examshell=examshell
  made=$(pingfen-sample-exam "$sample" --base-score 0)
else
  scripts/install-deps.sh --sample
  build=build
  echo "== configuring $build/"
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
  echo "== building pingfen, the graders and the sample's tools (a few minutes the first time)"
  targets=(pingfen pingfen-sample-exam examshell checkfile-grader pingfen-office-grader)
  [ "$show" = 1 ] && targets+=(pingfen-window)
  # Ninja's one-line progress on a terminal; in a pipe, a line every 50 steps.
  if [ -t 1 ]; then
    cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
  else
    cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" |
      awk '/^\[[0-9]+\/[0-9]+\]/ { gsub(/[][]/, "", $1); split($1, n, "/"); if (n[1] > 0 && (n[1] % 50 == 0 || n[1] == n[2])) print "   [" $1 "]"; next } /error|warning/ { print }'
  fi
  program=$sample/program
  examshell=$build/tools/examshell/examshell
  made=$("$build/tools/sample-exam/pingfen-sample-exam" "$sample" --build "$build" --base-score 0)
fi
level=$(sed -n 's/^level=//p' <<<"$made")
export PINGFEN_RESOURCELEVEL=$level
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
echo "== questions (grading database $sample/grading/analysis.mdb, exam level $level)"
sqlite3 -header -column "$sample/grading/analysis.mdb" \
  "select p.I_QuestionNo as 题号, t.C_TestStyle as 题型, a.I_Distin as 级, p.S_Score as 满分,
          p.S_GetScore as 得分, replace(replace(ifnull(p.m_error, ''), char(13), ''), char(10), ' ') as 错误说明
     from tbl_AnalysisPaper p join tbl_QuestionType t on t.I_TypeID = p.I_TypeID
     join tbl_Account a on a.I_QuestionNo = p.I_QuestionNo order by p.I_QuestionNo"
echo
awk -v s="$start" -v e="$end" -v rc="$status" 'BEGIN { printf "== pingfen exit status %s, %.2f s\n", rc, e - s }'
state=$("$program/pingfen" --help | sed -n 's/^  state     //p')
echo "   logs: $sample/examinee/KRScore.log, $sample/examinee/pinglog.log, $state/quendalog.dat"
if [ -n "$expect" ]; then
  received=$(sed -n 's/^clipboard //p' "$sample/shell.out")
  if [ "$received" != "$expect" ]; then
    echo "== expected the shell to receive \"$expect\", it received \"$received\"" >&2
    exit 1
  fi
  echo "== the shell received \"$expect\", as expected"
fi
exit "$status"
