#!/usr/bin/env bash
# What the waiting demonstration player costs while it waits: the results
# window starts `pingfen-demo-player --standby` and keeps it until a movie is
# asked for. After it has readied the engine (SETTLE seconds, default 15), its
# processes (the player and the engine's helper processes) are measured for
# SECONDS (default 20): proportional memory (Pss, smaps_rollup) and
# processor time as a share of one core; and whether any of them holds an
# audio device or output stream open or polls input devices (gamepads).
# The baseline, in the same run: an empty Qt WebEngine page
# (bench/webengine_blank_page kept open for the same time).
# Targets: at most 120 MB and 0.2 % of a core; no audio output, no gamepad.
#   bench/demo_player_idle.sh [BUILD_DIR]
# Without a display it runs itself under xvfb-run.
set -euo pipefail
build=$(realpath "${1:-build}")
player="$build/app/pingfen-demo-player"
[ -x "$player" ] || { echo "missing $player (build pingfen-demo-player)" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$build"
fi
settle=${SETTLE:-15}
seconds=${SECONDS_MEASURED:-20}
work=$(mktemp -d)
holder=
trap 'kill $holder 2>/dev/null || true; rm -rf "$work"' EXIT

tree() {  # pid -> the pid and all its descendants
  local pid=$1
  echo "$pid"
  for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do tree "$child"; done
}
pss_kb() { for p in "$@"; do awk '/^Pss:/ {print $2}' /proc/"$p"/smaps_rollup 2>/dev/null; done | awk '{s+=$1} END {print s+0}'; }
# Pages no other process maps: unlike Pss, not lowered by other programs
# of the engine running on the machine (they share its libraries' pages).
private_kb() {
  for p in "$@"; do awk '/^Private_(Clean|Dirty):/ {s+=$2} END {print s}' /proc/"$p"/smaps_rollup 2>/dev/null; done |
    awk '{s+=$1} END {print s+0}'
}
ticks() { for p in "$@"; do awk '{print $14 + $15}' /proc/"$p"/stat 2>/dev/null; done | awk '{s+=$1} END {print s+0}'; }

hz=$(getconf CLK_TCK)
# Waits SETTLE seconds, then measures the process tree of $1 for SECONDS:
# sets pids, pss_mb, private_mb and core_percent.
measure() {
  sleep "$settle"
  pids=($(tree "$1"))
  local before after
  before=$(ticks "${pids[@]}")
  sleep "$seconds"
  pids=($(tree "$1"))
  after=$(ticks "${pids[@]}")
  pss_mb=$(($(pss_kb "${pids[@]}") / 1024))
  private_mb=$(($(private_kb "${pids[@]}") / 1024))
  core_percent=$(awk -v a="$after" -v b="$before" -v hz="$hz" -v s="$seconds" \
    'BEGIN {printf "%.2f", (a - b) / hz / s * 100}')
}

# The player waits on its standard input: a FIFO held open by a sleeping writer.
mkfifo "$work/channel"
sleep 100000 >"$work/channel" &
holder=$!
"$player" --standby <"$work/channel" >/dev/null 2>"$work/player.err" &
player_pid=$!
measure "$player_pid"
audio=no
gamepad=no
for p in "${pids[@]}"; do
  ls -l /proc/"$p"/fd 2>/dev/null | grep -qE '/dev/snd|pulse|pipewire' && audio=yes
  ls -l /proc/"$p"/fd 2>/dev/null | grep -qE '/dev/input' && gamepad=yes
  grep -qE 'AudioOutputDevice|audio' /proc/"$p"/task/*/comm 2>/dev/null && audio=yes
done
threads=$(for p in "${pids[@]}"; do cat /proc/"$p"/task/*/comm 2>/dev/null; done | sort | uniq -c | sort -rn | head -12 | tr -s ' ' | tr '\n' ';')
echo "waiting player: ${#pids[@]} processes, Pss $pss_mb MB (target at most 120; private $private_mb MB), $core_percent % of a core \
(target at most 0.2), audio: $audio, input devices: $gamepad"
echo "its threads: $threads"
kill "$player_pid" 2>/dev/null || true
wait "$player_pid" 2>/dev/null || true

if [ -x "$build/bench/webengine_blank_page" ]; then
  "$build/bench/webengine_blank_page" --stay >/dev/null 2>&1 &
  blank=$!
  measure "$blank"
  echo "empty WebEngine page (baseline): Pss $pss_mb MB (private $private_mb MB), $core_percent % of a core"
  kill "$blank" 2>/dev/null || true
fi
