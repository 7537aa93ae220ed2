#!/usr/bin/env bash
# End to end on a virtual desktop: a silent run shows the wait screen (it
# becomes pingfen-window) and hands in the same score line as without it;
# with WaitScreen = 0 it stays in pingfen. Run by CTest under xvfb-run.
#
#   silent_run_wait_screen.sh BUILD_FOLDER
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'kill ${shell_pid:-} 2>/dev/null || true; rm -rf "$root"' EXIT
export PINGFEN_WINDOWS=$root/windows HOME=$root XDG_CONFIG_HOME=$root/config XDG_DATA_HOME=$root/data
mkdir -p "$PINGFEN_WINDOWS"
"$build/tools/sample-exam/pingfen-sample-exam" "$root/exam" --build "$build" >/dev/null
command_line="0,$root/exam/examinee/,$root/exam/grading,2026121500001,0"
# Notes each start of pingfen-window.
window=$root/exam/program/pingfen-window
mv "$window" "$window.real"
printf '#!/bin/sh\necho started >>"%s"\nexec "$0.real" "$@"\n' "$root/window-starts" >"$window"
chmod +x "$window"

for wait_screen in 1 0; do
  rm -f "$PINGFEN_WINDOWS/KRScore"
  "$build/tools/examshell/examshell" --once >"$root/shell.out" 2>&1 &
  shell_pid=$!
  for _ in $(seq 100); do [ -S "$PINGFEN_WINDOWS/KRScore" ] && break; sleep 0.1; done
  status=0
  PINGFEN_WAITSCREEN=$wait_screen timeout 120 "$root/exam/program/pingfen" "$command_line" \
    2>"$root/stderr" || status=$?
  wait "$shell_pid" || true
  if [ "$status" != 0 ]; then
    echo "WaitScreen=$wait_screen: exit status $status"; cat "$root/stderr"; exit 1
  fi
  if ! grep -q "clipboard 交卷|21.|16.5|37.5" "$root/shell.out"; then
    echo "WaitScreen=$wait_screen: the shell received"; cat "$root/shell.out"; exit 1
  fi
  starts=$(cat "$root/window-starts" 2>/dev/null | wc -l)
  if [ "$starts" != 1 ]; then
    echo "WaitScreen=$wait_screen: pingfen-window started $starts times in all (expected once)"
    exit 1
  fi
done
echo "both runs handed in 交卷|21.|16.5|37.5"
