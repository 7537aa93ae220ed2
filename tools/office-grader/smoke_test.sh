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

# A check list that does not parse: 0 and the reason.
rm "$work/examinee/score.dat" "$work/examinee/Err.dat"
"$grader" "$work/examinee/\`file report.docx; text \"open\`5"
[ "$(tr -d '\r\n' < "$work/examinee/score.dat")" = 0 ] || fail "unparsable list scored"
iconv -f GB18030 -t UTF-8 < "$work/examinee/Err.dat" | grep -q '评分约定有误' || fail "no notation note"

# --try: one line per check, status 1 when one fails.
status=0
out=$("$grader" --try "$fixtures/report.docx" "$checks") || status=$?
[ "$status" = 1 ] || fail "--try status $status"
echo "$out" | grep -q '^通过 .*bold$' || fail "--try: $out"
echo "$out" | grep -q '^未通过.*没有设置为倾斜$' || fail "--try: $out"
# --try needs no "file" line: the document stands for it.
"$grader" --try "$fixtures/budget.xlsx" 'cell B7 formula =sum(b2:b6); sheet 预算' >/dev/null ||
  fail "--try without a file line"
echo "pingfen-office-grader smoke test passed"
