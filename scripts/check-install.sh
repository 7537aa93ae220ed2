#!/usr/bin/env bash
# Checks the installed package as a user finds it, then purges it and checks
# that nothing of it stays (scripts/test.sh runs it after grading the sample
# with the installed copy).
#   scripts/check-install.sh
set -euo pipefail
SUDO=()
[ "$(id -u)" -eq 0 ] || SUDO=(sudo)
failed=0
fail() { echo "FAILED: $*"; failed=1; }

echo "== the installed commands"
# Every command answers --help and --version with status 0, without a
# display too.
answering="pingfen pingfen-window pingfen-office-grader pingfen-batch pingfen-dbpass pingfen-sample-exam pingfen-winops examshell"
for command in $answering; do
  path=$(command -v "$command") || { fail "$command is not on the PATH"; continue; }
  man -w "$command" >/dev/null 2>&1 || fail "no man page for $command"
  case " $answering " in *" $command "*) ;; *) continue ;; esac
  for option in --help --version; do
    env -u DISPLAY -u WAYLAND_DISPLAY "$command" "$option" >/dev/null 2>&1 ||
      fail "$path $option ended with status $?"
  done
done
/opt/pingfen/bin/checkfile-grader --version >/dev/null || fail "checkfile-grader --version"
for file in /usr/share/doc/pingfen/copyright /usr/share/doc/pingfen/changelog.gz \
    /usr/share/applications/org.pingfen.Pingfen.desktop /usr/share/metainfo/org.pingfen.Pingfen.metainfo.xml \
    /etc/pingfen/pingfen.ini /etc/pingfen/torvex.mdb /etc/pingfen/sysdata/info.mdb; do
  [ -f "$file" ] || fail "$file is missing"
done
echo "   $(dpkg -L pingfen | wc -l) paths installed"

echo "== purging"
log=$(mktemp)
"${SUDO[@]}" apt-get purge -y -qq pingfen >"$log" 2>&1 || { cat "$log"; fail "apt-get purge"; }
if grep -E "directory '[^']*pingfen[^']*' not empty" "$log"; then fail "dpkg left folders of pingfen behind"; fi
rm -f "$log"
for folder in /opt/pingfen /etc/pingfen /var/lib/pingfen /usr/share/doc/pingfen; do
  [ ! -e "$folder" ] || fail "$folder is still there: $(find "$folder" | head -5 | tr '\n' ' ')"
done
[ "$failed" = 0 ] && echo "   nothing of pingfen is left"
exit "$failed"
