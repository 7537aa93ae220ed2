#!/usr/bin/env bash
# Grades the sample exam in a window run under Xvfb and saves pictures in
# out/screenshots/: the results window (the paper as it opens, a choice
# question, an operation question with the grader's notes, both panes
# hidden), the wait screen, the manual start form, the upload's login form,
# the question-and-convention window of an operation question and the
# demonstration player playing the operation question's movie.
#   scripts/screenshots.sh          pictures in out/screenshots/
#   scripts/screenshots.sh --docs   and the README's four in docs/images/
#                                   (CI's screenshot step makes them so)
set -euo pipefail
cd "$(dirname "$0")/.."
docs=0
case "${1:-}" in
  "") ;;
  --docs) docs=1 ;;
  *) echo "usage: $0 [--docs]" >&2; exit 64 ;;
esac

build=${BUILD:-build}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target pingfen pingfen-window pingfen-window-shots \
  pingfen-sample-exam examshell checkfile-grader pingfen-office-grader >/dev/null
have_player=0
cmake --build "$build" -j "$(nproc)" --target pingfen-demo-player >/dev/null 2>&1 && have_player=1

sample=$PWD/out/sample-window
shots=$PWD/out/screenshots
rm -rf "$sample"
mkdir -p "$shots"
"$build/tools/sample-exam/pingfen-sample-exam" "$sample" --build "$build" --base-score 0 >/dev/null
cp "$build/app/pingfen-window-shots" "$sample/program/"
# Question 10 (an operation question that loses marks) gets an explanation and a multimedia piece, played by a
# substitute runtime that notes its arguments.
sqlite3 "$sample/grading/analysis.mdb" "update tbl_AnalysisPaper set C_Media = 'intro',
  m_analysis = '先用文字处理软件打开考生文件夹中的文档，按题目要求修改后保存。' where I_QuestionNo = 10"
mkdir -p "$sample/program/xtras"
printf 'APPL' >"$sample/program/xtras/intro.a5r"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s"\n' "$sample/media-runner.args" \
  >"$sample/program/runa5w32.exe"
chmod +x "$sample/program/runa5w32.exe"
export PINGFEN_WINDOWS="$sample/windows"
export XDG_CONFIG_HOME="$sample/config"  # the login form's remembered card stays here
export XDG_RUNTIME_DIR="$sample/runtime"
mkdir -p "$PINGFEN_WINDOWS" "$XDG_CONFIG_HOME"
mkdir -m 0700 -p "$XDG_RUNTIME_DIR"

# Demonstrations for the operation questions: IsDemo and the level in the
# parameter file, a tiny Flash movie per question in the MediaFile tree
# beside the program folder (MediaFile/<level>/<question type>/<record number>.Swf).
level=2
movie=
while read -r recno style; do
  movie="$sample/MediaFile/$level/$style/$recno.Swf"
  mkdir -p "$(dirname "$movie")"
  python3 scripts/make_demo_swf.py "$movie"
done < <(sqlite3 -separator ' ' "$sample/grading/analysis.mdb" \
  "select TA.I_RecNo, TQ.C_TestStyle from tbl_Account TA, tbl_QuestionType TQ
   where TA.I_TypeID = TQ.I_TypeID and TQ.C_PingExe <> '' order by TA.I_QuestionNo")
printf '<Paras><Grade>1</Grade><IsOperation>1</IsOperation><Demo>1</Demo><GradeDesc>%s</GradeDesc></Paras>\n' "$level" \
  >"$sample/program/RunTorvex.xml"

# The manual mode's folder layout beside the program folder, for the start
# form: the client database lists the number, "<number>.bak" is the examinee
# folder, "<number>data" the grading folder.
number=2026121500001
cp -r "$sample/examinee" "$sample/$number.bak"
cp -r "$sample/grading" "$sample/${number}data"
sqlite3 "$sample/sysdata/client.mdb" \
  "create table tbl_restore (c_studentid TEXT); insert into tbl_restore values ('$number');"

"$build/tools/examshell/examshell" --once >"$sample/shell.out" 2>&1 &
shell_pid=$!
trap 'kill $shell_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -S "$PINGFEN_WINDOWS/KRScore" ] && break; sleep 0.1; done

xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" \
  "$sample/program/pingfen-window-shots" "$shots" \
  "1,$sample/examinee/,$sample/grading,$number,0" 2>"$shots/windows.log"
wait "$shell_pid" 2>/dev/null || true
trap - EXIT
echo "== the substitute multimedia runtime was started with"
cat "$sample/media-runner.args" 2>/dev/null || echo "(not started)"
echo "== the exam shell received"
cat "$sample/shell.out"

# The player is its own process (a browser engine): photograph the screen
# with ImageMagick's import.
if [ "$have_player" = 1 ] && ! command -v import >/dev/null; then
  echo "ImageMagick's import is missing (apt-get install imagemagick): no picture of the player"
elif [ "$have_player" = 1 ]; then
  printf '{\\rtf1\\ansi\\ansicpg936 %s}' 'Word操作题: 按要求设置文档格式' >"$sample/title.rtf"
  xvfb-run -a -s "-screen 0 1280x800x24 -dpi 96" bash -c '
    "$1" "$2" --title-file "$3" &
    player=$!
    sleep "${PLAYER_SETTLE_SECONDS:-8}"
    import -window root "$4"
    kill "$player" 2>/dev/null || true
    wait "$player" 2>/dev/null || true' _ \
    "$build/app/pingfen-demo-player" "$movie" "$sample/title.rtf" "$shots/10-demo-player.png" \
    >"$shots/demo-player.log" 2>&1
  echo "saved $shots/10-demo-player.png"
else
  echo "pingfen-demo-player is not built (Qt WebEngine missing): no picture of the player"
fi

# The batch report of a room: pingfen-batch grades it, headless Chromium
# photographs report.html.
if command -v chromium >/dev/null; then
  cmake --build "$build" -j "$(nproc)" --target pingfen-batch >/dev/null
  room=$PWD/out/sample-room
  rm -rf "$room"
  "$build/tools/sample-exam/pingfen-sample-exam" "$room" --build "$build" --room 40 --objective 20 >/dev/null
  "$room/program/pingfen-batch" "$room" --out "$room/out" >/dev/null || true
  timeout 120 chromium --headless --no-sandbox --disable-gpu --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$room/chromium-profile" --hide-scrollbars --window-size=1100,1500 \
    --screenshot="$shots/11-batch-report.png" "file://$room/out/report.html" >/dev/null 2>&1
  echo "saved $shots/11-batch-report.png"
else
  echo "chromium is not installed: no picture of the batch report"
fi

# The README's pictures, from this run of the current sample.
if [ "$docs" = 1 ]; then
  while read -r shot picture; do
    if [ -f "$shots/$shot" ]; then
      cp "$shots/$shot" "docs/images/$picture"
      echo "docs/images/$picture from $shot"
    else
      echo "no $shot: docs/images/$picture left as it was"
    fi
  done <<'PICTURES'
02-choice-question.png results-window.png
08-conventions.png convention-window.png
10-demo-player.png demo-player.png
11-batch-report.png batch-report.png
PICTURES
fi
