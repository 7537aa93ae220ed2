#!/usr/bin/env bash
# pingfen-batch against the same silent runs one after the other, like with
# like: a room of N examinees (default 1000) of a 100-question objective
# paper is made once, and every round grades two fresh copies of it, one by
# the batch (--jobs 2) and one by N silent runs of pingfen in a row (the
# baseline), the order alternating from round to round. Also the batch
# process's own peak memory (VmHWM; the workers are processes of their own)
# and the time it spends writing its outputs (scores.csv, scores.xlsx,
# report.html and a page per examinee).
# Every run commits to SQLite with fsync, as a silent run does: on a disk
# whose flushes do not overlap, the two jobs wait for the disk in turn and
# gain little. TMPDIR=/dev/shm puts the rooms in memory and measures the
# grading itself.
# CPUS=0,1 runs both on those two cores only (taskset), as on a 2-core
# machine.
#   bench/batch_room.sh [BUILD_FOLDER]      N=200 ROUNDS=1 bench/batch_room.sh
#   N=10000 CPUS=0,1 TMPDIR=/dev/shm bench/batch_room.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/stats.sh
build=${1:-build}
examinees=${N:-1000}
jobs=${JOBS:-2}
rounds=${ROUNDS:-3}
pin=()
[ -n "${CPUS:-}" ] && pin=(taskset -c "$CPUS")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PINGFEN_WINDOWS=$work/windows HOME=$work XDG_CONFIG_HOME=$work/config
mkdir -p "$PINGFEN_WINDOWS"

cmake --build "$build" --target pingfen pingfen-batch pingfen-sample-exam checkfile-grader >/dev/null
pristine=$work/pristine
"$build/tools/sample-exam/pingfen-sample-exam" "$pristine" --build "$build" --room "$examinees" \
  --objective 100 --generated-only >/dev/null

now() { date +%s.%N; }

fresh_copy() { rm -rf "$1" && cp -a "$pristine" "$1" && sync; }

batch_round() {
  local room=$work/batch-room
  fresh_copy "$room"
  local start peak=0 hwm
  start=$(now)
  "${pin[@]}" "$room/program/pingfen-batch" "$room" --jobs "$jobs" --out "$work/out" \
    >"$work/batch.out" &
  local batch=$!
  while kill -0 "$batch" 2>/dev/null; do
    hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$batch/status" 2>/dev/null || true)
    [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
    sleep 0.05
  done
  wait "$batch"
  echo "$(now) - $start" | bc >>"$work/batch.times"
  echo "$peak" >>"$work/batch.peaks"
  sed -n 's/^输出用时 \([0-9.]*\) 秒$/\1/p' "$work/batch.out" >>"$work/output.times"
  rm -rf "$work/out"
}

silent_round() {
  local room=$work/silent-room
  fresh_copy "$room"
  local start
  start=$(now)
  for number in $(sqlite3 "$room/sysdata/client.mdb" "select c_studentid from tbl_restore"); do
    "${pin[@]}" "$room/program/pingfen" "0,$room/$number.bak/,$room/$number,$number,0" ||
      echo "silent run $number: $?"
  done
  echo "$(now) - $start" | bc >>"$work/silent.times"
}

for round in $(seq 1 "$rounds"); do
  if [ $((round % 2)) -eq 1 ]; then batch_round; silent_round; else silent_round; batch_round; fi
  echo "round $round: batch $(tail -1 "$work/batch.times") s, silent runs $(tail -1 "$work/silent.times") s" >&2
done
tail -3 "$work/batch.out"

python3 - "$examinees" "$jobs" "$rounds" "$(median <"$work/batch.times")" \
  "$(median <"$work/silent.times")" "$(sort -n "$work/batch.peaks" | tail -1)" \
  "$(median <"$work/output.times")" <<'PY'
import sys
n, jobs, rounds = int(sys.argv[1]), sys.argv[2], sys.argv[3]
batch, silent, peak, output = float(sys.argv[4]), float(sys.argv[5]), int(sys.argv[6]), float(sys.argv[7] or 0)
print(f"{n} examinees, 100 questions each, fresh copies, {rounds} alternating rounds (medians)")
print(f"silent runs one after the other (baseline): {silent:.1f} s")
print(f"pingfen-batch --jobs {jobs}: {batch:.1f} s")
print(f"speed-up over the baseline: {silent / batch:.2f}x (target at least 2.5x on 2 cores)")
print(f"outputs (scores.csv, scores.xlsx, report.html, the examinees' pages): {output:.2f} s, {100 * output / batch:.1f} % of the batch (target at most 10 %)")
print(f"peak memory of the batch process: {peak / 1024:.1f} MB (target under 40 MB)")
PY
