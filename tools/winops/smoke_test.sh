#!/bin/sh
# Runs pingfen-winops on a small convention in a temporary home and checks
# what it printed and what it made.
set -eu
tool="$1"
work=$(mktemp -d /tmp/pingfen-winops-smoke.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/exam" "$work/home"
printf '#15\nmd #\\sub 5\nfilecont #\\sub\\a.txt hello 5\nmd #\\..\\escape 5\n' > "$work/conv.txt"
out=$(HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
      "$tool" "$work/exam" "$work/conv.txt" 2010-5-10)
echo "$out" | grep -qx '7--->3'
echo "$out" | grep -q '^操作被拒绝'
test -d "$work/exam/sub"
test "$(cat "$work/exam/sub/a.txt")" = "$(printf 'hello\r')"
test ! -e "$work/escape"
if "$tool" "$work/missing" "$work/conv.txt" >/dev/null 2>&1; then exit 1; fi
echo ok
