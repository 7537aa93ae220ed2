#!/usr/bin/env bash
# pingfen-batch against the same silent runs one after the other, in one
# run: a room of N examinees (default 1000) of a 100-question objective
# paper is graded by the batch with --jobs 2, then by N silent runs of
# pingfen in a row (the baseline). Grading is repeatable, so both grade the
# same room. Also the batch process's own peak memory (VmHWM; the workers
# are processes of their own).
# Every run commits to SQLite with fsync, as a silent run does: on a disk
# whose flushes do not overlap, the two jobs wait for the disk in turn and
# gain little. TMPDIR=/dev/shm puts the room in memory and measures the
# grading itself.
#   bench/batch_room.sh [BUILD_FOLDER]      N=200 bench/batch_room.sh  (smaller)
#   TMPDIR=/dev/shm bench/batch_room.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
examinees=${N:-1000}
jobs=${JOBS:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export PINGFEN_WINDOWS=$work/windows HOME=$work XDG_CONFIG_HOME=$work/config
mkdir -p "$PINGFEN_WINDOWS"

cmake --build "$build" --target pingfen pingfen-batch pingfen-sample-exam checkfile-grader >/dev/null
room=$work/room
"$build/tools/sample-exam/pingfen-sample-exam" "$room" --build "$build" --room "$examinees" \
  --objective 100 --generated-only >/dev/null

now() { date +%s.%N; }

# Each phase starts with the room's files on disk, not waiting in the page
# cache: the grading's own commits are what is measured.
sync
start=$(now)
"$room/program/pingfen-batch" "$room" --jobs "$jobs" --out "$work/out" >"$work/batch.out" &
batch=$!
peak=0
while kill -0 "$batch" 2>/dev/null; do
  hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$batch/status" 2>/dev/null || true)
  [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
  sleep 0.1
done
wait "$batch"
batch_seconds=$(echo "$(now) - $start" | bc)
tail -3 "$work/batch.out"

sync
start=$(now)
for number in $(sqlite3 "$room/sysdata/client.mdb" "select c_studentid from tbl_restore"); do
  "$room/program/pingfen" "0,$room/$number.bak/,$room/$number,$number,0" || echo "silent run $number: $?"
done
silent_seconds=$(echo "$(now) - $start" | bc)

python3 - "$examinees" "$jobs" "$batch_seconds" "$silent_seconds" "$peak" <<'PY'
import sys
n, jobs, batch, silent, peak = int(sys.argv[1]), sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), int(sys.argv[5])
print(f"{n} examinees, 100 questions each")
print(f"silent runs one after the other (baseline): {silent:.1f} s")
print(f"pingfen-batch --jobs {jobs}: {batch:.1f} s (target at most 60 s for 1000)")
print(f"speed-up over the baseline: {silent / batch:.2f}x (target at least 1.8x)")
print(f"peak memory of the batch process: {peak / 1024:.1f} MB (target under 100 MB)")
PY
