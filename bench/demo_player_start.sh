#!/usr/bin/env bash
# Start of the demonstration player: from starting pingfen-demo-player on a
# small Flash movie until its first frame shows, against starting an empty
# Qt WebEngine page (bench/webengine_blank_page) in the same run. Both print
# the wall clock when they show; the time counts from just before the start.
# Then, the way a person sees it and at plain priority (bench/demo_press_timer
# watching the X screen's pixels): from a click on "操作演示" until the
# movie is on the screen, with a player started for the movie (as before
# players waited) and with the waiting player the results window starts,
# against the engine's own cold start of a full-screen red page.
#   bench/demo_player_start.sh [BUILD_DIR] [RUNS]
# Without a display it runs itself under xvfb-run.
set -euo pipefail
build=$(realpath "${1:-build}")
runs=${2:-7}
player="$build/app/pingfen-demo-player"
blank="$build/bench/webengine_blank_page"
press="$build/bench/demo_press_timer"
for program in "$player" "$blank" "$press"; do
  [ -x "$program" ] || { echo "missing $program (build pingfen-demo-player webengine_blank_page demo_press_timer)" >&2; exit 1; }
done
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$build" "$runs"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A small movie: 200 x 150 pixels, 50 frames at 12 per second.
python3 - "$work/17.Swf" <<'PY'
import struct, sys
nbits, values = 15, [0, 4000, 0, 3000]
bits = [(nbits >> i) & 1 for i in range(4, -1, -1)]
for v in values:
    bits += [(v >> i) & 1 for i in range(nbits - 1, -1, -1)]
bits += [0] * (-len(bits) % 8)
body = bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))
body += struct.pack("<HH", 12 << 8, 50) + struct.pack("<H", (9 << 6) | 3) + bytes([32, 128, 32])
body += struct.pack("<H", 1 << 6) * 50 + struct.pack("<H", 0)
open(sys.argv[1], "wb").write(b"FWS" + bytes([8]) + struct.pack("<I", 8 + len(body)) + body)
PY

# On a machine busy with other work (a build, CI neighbours) the figures would
# measure the neighbours; as root both programs run at a real-time priority
# instead, which shields them alike. PLAIN_PRIORITY=1 turns this off.
priority=()
if [ "$(id -u)" -eq 0 ] && [ -z "${PLAIN_PRIORITY:-}" ] && command -v chrt >/dev/null; then
  priority=(chrt -r 10)
fi

shown_ms() {  # program args... -> wall milliseconds from its start until it shows
  local start line
  start=$(date +%s%3N)
  line=$("${priority[@]}" "$@" 2>/dev/null) || { echo "failed: $*" >&2; exit 1; }
  echo $((${line##* at } - start))
}
. "$(dirname "$0")/stats.sh"

player_times=() blank_times=()
for ((i = 0; i < runs; i++)); do  # interleaved, so that load changes hit both
  blank_times+=("$(shown_ms "$blank")")
  player_times+=("$(shown_ms "$player" "$work/17.Swf" --exit-when-shown)")
done
player_ms=$(printf '%s\n' "${player_times[@]}" | median)
blank_ms=$(printf '%s\n' "${blank_times[@]}" | median)
echo "runs: $runs (median wall time, process start to first frame / page loaded)${priority:+, real-time priority}"
echo "empty WebEngine page:           ${blank_ms} ms  [${blank_times[*]}]"
echo "player, first frame of a movie: ${player_ms} ms  [${player_times[*]}]"
awk -v p="$player_ms" -v b="$blank_ms" 'BEGIN {printf "ratio player / empty page: %.2f\n", p / b}'

# By the screen's pixels, plain priority, interleaved.
red_times=() cold_times=() standby_times=() start_costs=()
for ((i = 0; i < runs; i++)); do
  red_times+=("$("$press" page "$blank" 2>/dev/null)")
  cold_times+=("$("$press" cold "$player" "$work/17.Swf" 1000 2>/dev/null)")
  read -r standby_ms start_cost < <("$press" standby "$player" "$work/17.Swf" 8000 2>/dev/null) \
    || { echo "failed: $press standby" >&2; exit 1; }
  standby_times+=("$standby_ms") start_costs+=("$start_cost")
done
red_ms=$(printf '%s\n' "${red_times[@]}" | median)
cold_ms=$(printf '%s\n' "${cold_times[@]}" | median)
standby_ms=$(printf '%s\n' "${standby_times[@]}" | median)
echo "on the screen, plain priority (median of $runs):"
echo "engine's red page, cold start:          ${red_ms} ms  [${red_times[*]}]"
echo "操作演示 to the movie, player started:  ${cold_ms} ms  [${cold_times[*]}]"
echo "操作演示 to the movie, waiting player:  ${standby_ms} ms  [${standby_times[*]}]"
echo "starting the waiting player took the window's thread: [${start_costs[*]}] ms"
awk -v c="$cold_ms" -v s="$standby_ms" -v r="$red_ms" \
  'BEGIN {printf "ratio to the red page: player started %.2f, waiting player %.2f\n", c / r, s / r}'
