#!/usr/bin/env bash
# Follows docs/paper-format.md to the letter: runs its sh blocks, one after
# the other, in an empty folder against an installed copy made from the
# build (program folder with layout.ini, the package's default grader table
# and setup data), and checks that the shell received what the doc's output
# block says.
#   tests/paper_format_doc_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build=$2
doc=$source_dir/docs/paper-format.md
root=$(mktemp -d "${TMPDIR:-/tmp}/pingfen-paper-doc.XXXXXX")
trap 'rm -rf "$root"' EXIT

# The installed copy: programs copied (a program finds its folder through
# /proc/self/exe), commands on the PATH.
program=$root/opt/pingfen/bin
mkdir -p "$program" "$root/etc/sysdata" "$root/var" "$root/bin" "$root/work"
cp "$build/app/pingfen" "$build/tools/graders/checkfile-grader" \
  "$build/tools/office-grader/pingfen-office-grader" "$program/"
printf 'SettingsFolder = %s\nStateFolder = %s\n' "$root/etc" "$root/var" >"$program/layout.ini"
sqlite3 "$root/etc/torvex.mdb" <"$source_dir/packaging/torvex.sql"
sqlite3 "$root/etc/sysdata/info.mdb" <"$source_dir/packaging/info.sql"
ln -s "$program/pingfen" "$root/bin/pingfen"
ln -s "$build/tools/examshell/examshell" "$root/bin/examshell"
export PATH=$root/bin:$PATH HOME=$root XDG_STATE_HOME=$root/state

# Every ```sh block, in order, as one script.
awk '/^```sh$/ { on = 1; next } /^```$/ { on = 0 } on' "$doc" >"$root/walkthrough.sh"
expected=$(awk '/^```output$/ { on = 1; next } /^```$/ { on = 0 } on' "$doc")
[ -s "$root/walkthrough.sh" ] || { echo "no sh blocks in $doc"; exit 1; }
(cd "$root/work" && timeout 120 bash -euo pipefail "$root/walkthrough.sh")
received=$(cat "$root/work/shell.out")
if [ "$received" != "$expected" ]; then
  echo "the doc says the shell receives:"
  echo "$expected"
  echo "it received:"
  echo "$received"
  exit 1
fi
echo "the shell received what docs/paper-format.md says"
