#!/bin/sh
# pingfen-office-grader as pingfen starts it: the grader command line in,
# "score.dat" and "Err.dat" (in the AnsiCodePage code page, CR LF) out; a
# check list that does not parse scores 0 with its note; --try prints the
# verdicts. Runs in a temporary folder only.
#   smoke_test.sh GRADER FIXTURE_FOLDER
set -eu
grader=$1
fixtures=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$work/examinee"
cp "$fixtures/report.docx" "$work/examinee/Report.docx"  # the name's case differs

checks='file report.docx
3 text 年度工作报告 bold
1 text 年度工作报告 italic'
"$grader" "$work/examinee/\`$checks\`8" || fail "grader status $?"
[ "$(tr -d '\r\n' < "$work/examinee/score.dat")" = 6 ] || fail "score $(cat "$work/examinee/score.dat")"
notes=$(iconv -f GB18030 -t UTF-8 < "$work/examinee/Err.dat")
[ "$notes" = "$(printf '“年度工作报告”没有设置为倾斜\r')" ] || fail "notes: $notes"

# The code page follows the module's setting.
rm "$work/examinee/score.dat" "$work/examinee/Err.dat"
PINGFEN_ANSICODEPAGE=UTF-8 "$grader" "$work/examinee/\`$checks\`8"
grep -q '没有设置为倾斜' "$work/examinee/Err.dat" || fail "Err.dat not in UTF-8"

# A check list that does not parse: 0, a neutral note for the examinee and
# the author's detail on standard error (the grader's log).
rm "$work/examinee/score.dat" "$work/examinee/Err.dat"
"$grader" "$work/examinee/\`file report.docx; text \"open\`5" 2>"$work/stderr"
[ "$(tr -d '\r\n' < "$work/examinee/score.dat")" = 0 ] || fail "unparsable list scored"
[ "$(iconv -f GB18030 -t UTF-8 < "$work/examinee/Err.dat" | tr -d '\r')" = "本题评分约定有误，请与监考老师联系" ] ||
  fail "examinee note: $(iconv -f GB18030 -t UTF-8 < "$work/examinee/Err.dat")"
grep -q '评分约定有误（第1行：text "open）：引号没有配对' "$work/stderr" || fail "author's detail: $(cat "$work/stderr")"

# A FIFO (or anything but a regular file) gets its note at once.
mkfifo "$work/examinee/pipe.docx"
out=$(timeout 10 "$grader" --try "$work/examinee/pipe.docx" exists) && fail "--try on a FIFO passed"
echo "$out" | grep -q '不是普通文件' || fail "--try on a FIFO: $out"
rm "$work/examinee/score.dat" "$work/examinee/Err.dat"
timeout 10 "$grader" "$work/examinee/\`file pipe.docx; exists\`5" || fail "grader on a FIFO"
iconv -f GB18030 -t UTF-8 < "$work/examinee/Err.dat" | grep -q '不是普通文件' || fail "FIFO note"

# --help and --version answer with status 0; the usage names --try.
"$grader" --help | grep -q -- '--try' || fail "--help"
"$grader" --version | grep -q '^pingfen-office-grader ' || fail "--version"

# --try: one line per check, status 1 when one fails.
status=0
out=$("$grader" --try "$fixtures/report.docx" "$checks") || status=$?
[ "$status" = 1 ] || fail "--try status $status"
echo "$out" | grep -q '^通过 .*bold$' || fail "--try: $out"
echo "$out" | grep -q '^未通过.*没有设置为倾斜$' || fail "--try: $out"
# --try needs no "file" line: the document stands for it.
"$grader" --try "$fixtures/budget.xlsx" 'cell B7 formula =sum(b2:b6); sheet 预算' >/dev/null ||
  fail "--try without a file line"

# --derive: the list of the differences, which --try passes on the answer;
# documents that cannot be compared get a message and status 2.
"$grader" --derive "$fixtures/report.docx" "$fixtures/report.docx" > "$work/derived" ||
  fail "--derive status $?"
grep -q '^exists$' "$work/derived" || fail "--derive: $(cat "$work/derived")"
"$grader" --try "$fixtures/report.docx" "@$work/derived" >/dev/null || fail "--try on the derived list"
for pair in "report.docx budget.xlsx" "missing.docx report.docx"; do
  set -- $pair
  status=0
  "$grader" --derive "$fixtures/$1" "$fixtures/$2" >/dev/null 2>"$work/stderr" || status=$?
  [ "$status" = 2 ] || fail "--derive $pair: status $status"
  grep -Eq '无法比较|找不到文件' "$work/stderr" || fail "--derive $pair: $(cat "$work/stderr")"
done
# One that cannot be read, and one over the limits, the same.
printf 'not a zip' > "$work/broken.docx"
status=0
"$grader" --derive "$work/broken.docx" "$fixtures/report.docx" >/dev/null 2>"$work/stderr" || status=$?
[ "$status" = 2 ] || fail "--derive on an unreadable document: status $status"
grep -q '不是Word文档，无法评分' "$work/stderr" || fail "--derive unreadable: $(cat "$work/stderr")"
status=0
PINGFEN_OFFICEMAXUNPACKEDBYTES=100 "$grader" --derive "$fixtures/report.docx" "$fixtures/report.docx" \
  >/dev/null 2>"$work/stderr" || status=$?
[ "$status" = 2 ] || fail "--derive over the limits: status $status"
grep -q '过大或内容过多，无法评分' "$work/stderr" || fail "--derive over the limits: $(cat "$work/stderr")"
"$grader" --derive "$fixtures/report.docx" 2>/dev/null && fail "--derive with one document"
echo "pingfen-office-grader smoke test passed"
