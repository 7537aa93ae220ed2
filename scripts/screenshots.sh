#!/usr/bin/env bash
# Grades the sample exam in a window run under Xvfb and saves pictures of the
# results window in out/screenshots/: the paper as it opens, a choice
# question, an operation question with the grader's notes, both panes hidden.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD:-build}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target pingfen pingfen-window pingfen-window-shots \
  pingfen-sample-exam examshell checkfile-grader >/dev/null

sample=$PWD/out/sample-window
shots=$PWD/out/screenshots
rm -rf "$sample"
mkdir -p "$shots"
"$build/tools/sample-exam/pingfen-sample-exam" "$sample" --build "$build" --base-score 0 >/dev/null
cp "$build/app/pingfen-window-shots" "$sample/program/"
export PINGFEN_WINDOWS="$sample/windows"
mkdir -p "$PINGFEN_WINDOWS"

"$build/tools/examshell/examshell" --once >"$sample/shell.out" 2>&1 &
shell_pid=$!
trap 'kill $shell_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -S "$PINGFEN_WINDOWS/KRScore" ] && break; sleep 0.1; done

xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" \
  "$sample/program/pingfen-window-shots" "$shots" \
  "1,$sample/examinee/,$sample/grading,2026121500001,0"
wait "$shell_pid" 2>/dev/null || true
trap - EXIT
echo "== the exam shell received"
cat "$sample/shell.out"
